/*
 * Bit values for three 32-bit state words: the options, the program state and the damage the tests
 * found. It also holds masks that group some of those bits, the repair code values and the quiet
 * code. Each bit is tested or set by masking its word, so a bit's value must stay unique within
 * its enum.
 */
#pragma once
// The three state words of the program and their bits.
#include <cstdint>

namespace vornhelm {

// OptionFlags: set by the command-line switches and the Options form.
enum OptionBit : uint32_t {
  kOptGerman = 0x00000002,
  kOptFrench = 0x00000004,
  kOptSpanish = 0x00000008,
  kOptAllCharacters = 0x00000010,
  kOptClipper = 0x00000020,
  kOptDbase4 = 0x00000040,
  kOptRereadDisk = 0x00000080,
  kOptAllGraphics = 0x00000200,
  kOptAutoAlign = 0x00000400,
  kOptFoxPro = 0x00000800,
  kOptCheckMode = 0x00001000,
  kOptBrief = 0x00002000,
  kOptIVersion = 0x00004000,
  kOptTroGraphics = 0x00008000,
  kOptPortuguese = 0x00010000,
  kOptAsterisk = 0x00020000,
  kOptNoDiskCheck = 0x00040000,
};
// Any of the four language bits, used to test or clear the language choice as one group.
constexpr uint32_t kOptLanguages = kOptGerman | kOptFrench | kOptSpanish | kOptPortuguese;

// StateFlags: the program state word.
enum StateBit : uint32_t {
  OutputCopy = 0x00000002,
  InputOpen = 0x00000004,
  StateBit3 = 0x00000008,  // never set; only ever cleared
  BufferDirty = 0x00000010,
  BufferLoaded = 0x00000020,
  HeaderDirty = 0x00000040,
  HeaderValid = 0x00000080,
  RecordBuffersReady = 0x00000100,
  BytesDeleted = 0x00000200,
  BlockMarked = 0x00000400,
  ViewerShown = 0x00000800,
  ViewerFrozen = 0x00001000,
  CharView = 0x00002000,
  ByteEditMode = 0x00004000,
  UnzapRunning = 0x00010000,
  RecordMode = 0x00020000,
  CharPane = 0x00040000,
  HeaderBuildMode = 0x00080000,
  MemoOpen = 0x00100000,
  MemoView = 0x00200000,
  DiskClean = 0x00400000,
  DiskChecked = 0x00800000,
  Realigned = 0x01000000,
  RecordEditVisited = 0x02000000,
};
// The state word starts with only CharView set.
constexpr uint32_t kInitialStateFlags = CharView;
constexpr uint32_t ViewModeBits = 0x002B7800;

// DamageFlags: what the tests found.
enum DamageBit : uint32_t {
  BadVersion = 0x00000001,
  BadHeaderSize = 0x00000002,
  NoHeaderEnd = 0x00000004,
  BadFieldCount = 0x00000008,
  BadFieldName = 0x00000010,
  BadFieldType = 0x00000020,
  BadFieldData = 0x00000040,
  BadCharData = 0x00000080,
  DataAreaShort = 0x00000100,
  DeletedSeen = 0x00000200,
  BadDeleteFlag = 0x00000400,
  BadDecimalPoint = 0x00000800,
  NoEofMark = 0x00001000,
  BadRecordLength = 0x00002000,
  CountTooLarge = 0x00004000,
  BadUpdateDate = 0x00010000,
  MemoFlagMissing = 0x00020000,
  EofInRecords = 0x00040000,
  NoMemoFile = 0x00400000,
  MemoDamaged = 0x00800000,
  DiskCrossLink = 0x01000000,
  DiskLostClusters = 0x02000000,
  DiskSizeError = 0x08000000,
};
constexpr uint32_t HeaderDamageMask = 0x0003203F;
constexpr uint32_t RecordDamageMask = 0x00000CC0;

// RepairCode values.
enum RepairCodeValue : uint16_t {
  // Repair codes are whole values stored in one word, not bits, so only one holds at a time.
  kRepairNone = 0,
  kRepairNotNeeded = 1,
  kRepairEofRemoval = 19,
  kRepairRecords = 21,
  kRepairHeader = 22,
  kRepairExternal = 32,
  kRepairUncrossLink = 33,
  kRepairMemo = 34,
  kRepairRecordCount = 35,
};

// The quiet code other operations pass to skip questions and undo data.
constexpr int kQuiet = 1527;

}  // namespace vornhelm
