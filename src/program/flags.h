#pragma once
// The three state words of the program and their bits.
#include <cstdint>

namespace vornhelm {

// OptionFlags: set by the command-line switches and the Options form.
inline constexpr uint32_t kOptGerman = 0x00000002;
inline constexpr uint32_t kOptFrench = 0x00000004;
inline constexpr uint32_t kOptSpanish = 0x00000008;
inline constexpr uint32_t kOptAllCharacters = 0x00000010;
inline constexpr uint32_t kOptClipper = 0x00000020;
inline constexpr uint32_t kOptDbase4 = 0x00000040;
inline constexpr uint32_t kOptRereadDisk = 0x00000080;
inline constexpr uint32_t kOptAllGraphics = 0x00000200;
inline constexpr uint32_t kOptAutoAlign = 0x00000400;
inline constexpr uint32_t kOptFoxPro = 0x00000800;
inline constexpr uint32_t kOptCheckMode = 0x00001000;
inline constexpr uint32_t kOptBrief = 0x00002000;
inline constexpr uint32_t kOptIVersion = 0x00004000;
inline constexpr uint32_t kOptTroGraphics = 0x00008000;
inline constexpr uint32_t kOptPortuguese = 0x00010000;
inline constexpr uint32_t kOptAsterisk = 0x00020000;
inline constexpr uint32_t kOptNoDiskCheck = 0x00040000;
constexpr uint32_t kOptLanguages = kOptGerman | kOptFrench | kOptSpanish | kOptPortuguese;

// StateFlags: the program state word.
inline constexpr uint32_t OutputCopy = 0x00000002;
inline constexpr uint32_t InputOpen = 0x00000004;
inline constexpr uint32_t StateBit3 = 0x00000008;  // never set; only ever cleared
inline constexpr uint32_t BufferDirty = 0x00000010;
inline constexpr uint32_t BufferLoaded = 0x00000020;
inline constexpr uint32_t HeaderDirty = 0x00000040;
inline constexpr uint32_t HeaderValid = 0x00000080;
inline constexpr uint32_t RecordBuffersReady = 0x00000100;
inline constexpr uint32_t BytesDeleted = 0x00000200;
inline constexpr uint32_t BlockMarked = 0x00000400;
inline constexpr uint32_t ViewerShown = 0x00000800;
inline constexpr uint32_t ViewerFrozen = 0x00001000;
inline constexpr uint32_t CharView = 0x00002000;
inline constexpr uint32_t ByteEditMode = 0x00004000;
inline constexpr uint32_t UnzapRunning = 0x00010000;
inline constexpr uint32_t RecordMode = 0x00020000;
inline constexpr uint32_t CharPane = 0x00040000;
inline constexpr uint32_t HeaderBuildMode = 0x00080000;
inline constexpr uint32_t MemoOpen = 0x00100000;
inline constexpr uint32_t MemoView = 0x00200000;
inline constexpr uint32_t DiskClean = 0x00400000;
inline constexpr uint32_t DiskChecked = 0x00800000;
inline constexpr uint32_t Realigned = 0x01000000;
inline constexpr uint32_t RecordEditVisited = 0x02000000;
constexpr uint32_t kInitialStateFlags = CharView;
constexpr uint32_t ViewModeBits = 0x002B7800;

// DamageFlags: what the tests found.
inline constexpr uint32_t BadVersion = 0x00000001;
inline constexpr uint32_t BadHeaderSize = 0x00000002;
inline constexpr uint32_t NoHeaderEnd = 0x00000004;
inline constexpr uint32_t BadFieldCount = 0x00000008;
inline constexpr uint32_t BadFieldName = 0x00000010;
inline constexpr uint32_t BadFieldType = 0x00000020;
inline constexpr uint32_t BadFieldData = 0x00000040;
inline constexpr uint32_t BadCharData = 0x00000080;
inline constexpr uint32_t DataAreaShort = 0x00000100;
inline constexpr uint32_t DeletedSeen = 0x00000200;
inline constexpr uint32_t BadDeleteFlag = 0x00000400;
inline constexpr uint32_t BadDecimalPoint = 0x00000800;
inline constexpr uint32_t NoEofMark = 0x00001000;
inline constexpr uint32_t BadRecordLength = 0x00002000;
inline constexpr uint32_t CountTooLarge = 0x00004000;
// Whole records stored after the header's count: no reader sees them.
inline constexpr uint32_t CountTooSmall = 0x00008000;
inline constexpr uint32_t BadUpdateDate = 0x00010000;
inline constexpr uint32_t MemoFlagMissing = 0x00020000;
inline constexpr uint32_t EofInRecords = 0x00040000;
// Bytes after the counted records that are neither whole records nor an end
// mark with its slack (an append cut short, or junk): no reader sees them.
inline constexpr uint32_t BytesPastCount = 0x00080000;
inline constexpr uint32_t NoMemoFile = 0x00400000;
inline constexpr uint32_t MemoDamaged = 0x00800000;
inline constexpr uint32_t DiskCrossLink = 0x01000000;
inline constexpr uint32_t DiskLostClusters = 0x02000000;
inline constexpr uint32_t DiskSizeError = 0x08000000;
constexpr uint32_t HeaderDamageMask = 0x0003203F;
constexpr uint32_t RecordDamageMask = 0x00000CC0;

// RepairCode values.
inline constexpr uint16_t kRepairNone = 0;
inline constexpr uint16_t kRepairNotNeeded = 1;
inline constexpr uint16_t kRepairEofRemoval = 19;
inline constexpr uint16_t kRepairRecords = 21;
inline constexpr uint16_t kRepairHeader = 22;
inline constexpr uint16_t kRepairExternal = 32;
inline constexpr uint16_t kRepairUncrossLink = 33;
inline constexpr uint16_t kRepairMemo = 34;
inline constexpr uint16_t kRepairRecordCount = 35;

// The quiet code other operations pass to skip questions and undo data.
constexpr int kQuiet = 1527;

}  // namespace vornhelm
