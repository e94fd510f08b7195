#pragma once
// The three memo layouts as pure functions over bytes: block signatures, the
// text length a memo's first block announces, the dBASE III end mark, the
// memo pointer of a record field, and the block arithmetic the reader, the
// scan, the repair and the export share. Numbers are decoded byte by byte:
// dBASE little-endian, FoxPro big-endian.
#include <cstdint>
#include <span>
#include <string>

#include "dbf/big_endian.h"
#include "program/memo_access.h"

namespace vornhelm {

// At most this many bytes of one memo are ever read into the buffer or shown.
constexpr uint32_t kMemoTextLimit = 2048;
// The block header of dBASE IV and FoxPro memos.
constexpr uint32_t kMemoBlockHeader = 8;
// The memo header occupies the first 512 bytes of every memo file.
constexpr uint32_t kMemoHeaderBytes = 512;
// dBASE III memos are searched for their end mark in chunks of this size.
constexpr uint32_t kDbase3Chunk = 512;
constexpr uint32_t kDbase3Chunks = 4;
// The text length of a dBASE III memo whose end mark was not found.
constexpr int32_t kDbase3UnendedLength = 1536;
// Ten pointer characters in a memo field.
constexpr uint32_t kMemoPointerWidth = 10;

// The header's block size as the unsigned number it is on disk.
inline uint32_t BlockBytes(int16_t blockSize) { return static_cast<uint16_t>(blockSize); }

// True when `block` begins with the memo start signature of the dialect
// (FoxPro 00 00 00 01, dBASE IV FF FF 08 00). dBASE III has none.
bool HasMemoSignature(MemoDialect dialect, std::span<const uint8_t> block);
// True when a memo may start at this block: any block for dBASE III, a
// block with the signature for the others.
bool StartsMemo(MemoDialect dialect, std::span<const uint8_t> block);

// The text length the 8-byte block header announces: FoxPro the big-endian
// length, dBASE IV the little-endian length less its own 8 bytes. A value
// that does not fit a signed 32-bit length reads as 0.
int32_t HeaderTextLength(MemoDialect dialect, std::span<const uint8_t> block);

// The offset of the first `mark` in `bytes`, or -1.
int32_t FindEndMark(std::span<const uint8_t> bytes, uint8_t mark);

// Bytes of a dBASE IV or FoxPro memo that are read from the start of its
// first block: the header and the text, at most kMemoTextLimit in all when
// the text is that long or longer.
uint32_t MemoBytesWanted(int32_t textLength);

// The blocks a memo of `textLength` covers for stepping to the next memo:
// 1 when it fits a block, else the length in blocks rounded up.
int64_t MemoStep(int32_t textLength, uint32_t blockBytes);
// The blocks a memo's text occupies, rounded up (0 for an empty text).
int64_t MemoBlocksOccupied(int32_t textLength, uint32_t blockBytes);

// The lowest block a walk backwards may reach: 512 / block size, at least 1.
int32_t LowestStepBlock(uint32_t blockBytes);

// The pointer's value as the program has always read it: the ten bytes as a
// C string converted like atol, in 32 bits that wrap (leading white space
// skipped, an optional sign, digits up to the first other byte).
int32_t MemoPointerValue(std::span<const uint8_t> field);
// "%10lu": the block number right-aligned in ten characters.
std::string FormatMemoPointer(uint32_t block);

// The next free block memo repair writes for a memo file of `fileSize`
// bytes: the blocks the file covers, a partial last block counted (FoxPro
// one more, whether or not the last block is partial).
uint32_t RepairedNextFreeBlock(MemoDialect dialect, uint32_t fileSize, uint32_t blockBytes);
// The block size memo repair puts into a header that says 0.
uint16_t DefaultBlockSize(MemoDialect dialect);
// Writes the repaired next free block (and block size) into a header image.
void WriteRepairedHeader(MemoDialect dialect, std::span<uint8_t> header, uint32_t nextFree, uint16_t blockSize);

}  // namespace vornhelm
