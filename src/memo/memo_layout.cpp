/*
 * Describes the block layout of dBASE III, dBASE IV and FoxPro memo files as pure functions over
 * bytes already read. It recognises a memo start and reads a text length from its block header. It
 * works out how many bytes to read and how many blocks a memo spans. It also parses and formats
 * the ten-character memo pointer of a table field and rebuilds a damaged file header.
 */
#include "memo/memo_layout.h"

#include <algorithm>
#include <cstdio>

#include "program/table_header.h"

namespace vornhelm {

namespace {

constexpr uint8_t kFoxProSignature[4] = {0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kDbase4Signature[4] = {0xFF, 0xFF, 0x08, 0x00};

bool IsCSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool HasMemoSignature(MemoDialect dialect, std::span<const uint8_t> block) {
  // Only FoxPro and dBASE IV have a signature; dBASE III and any other dialect give false.
  if (block.size() < 4) return false;
  const uint8_t* signature = dialect == MemoDialect::kFoxPro   ? kFoxProSignature
                             : dialect == MemoDialect::kDbase4 ? kDbase4Signature
                                                               : nullptr;
  return signature && std::equal(signature, signature + 4, block.begin());
}

bool StartsMemo(MemoDialect dialect, std::span<const uint8_t> block) {
  // dBASE III blocks have no header, so every block counts as a possible start.
  return dialect == MemoDialect::kDbase3 || HasMemoSignature(dialect, block);
}

int32_t HeaderTextLength(MemoDialect dialect, std::span<const uint8_t> block) {
  if (block.size() < kMemoBlockHeader) return 0;
  int64_t length = 0;
  // FoxPro stores the text length big-endian. dBASE IV stores it little-endian including the
  // header, which is subtracted.
  if (dialect == MemoDialect::kFoxPro) length = Be32(&block[4]);
  else if (dialect == MemoDialect::kDbase4) length = int64_t{Le32(&block[4])} - kMemoBlockHeader;
  // Negative or oversized lengths read as 0, such as a dBASE IV length smaller than the header or
  // a FoxPro length above INT32_MAX.
  return length < 0 || length > INT32_MAX ? 0 : static_cast<int32_t>(length);
}

int32_t FindEndMark(std::span<const uint8_t> bytes, uint8_t mark) {
  const auto at = std::find(bytes.begin(), bytes.end(), mark);
  return at == bytes.end() ? -1 : static_cast<int32_t>(at - bytes.begin());
}

// The bytes to read are header plus text, capped at kMemoTextLimit; an unknown (negative) length
// asks for the header alone.
uint32_t MemoBytesWanted(int32_t textLength) {
  if (textLength < 0) return kMemoBlockHeader;
  if (static_cast<uint32_t>(textLength) >= kMemoTextLimit) return kMemoTextLimit;
  return kMemoBlockHeader + static_cast<uint32_t>(textLength);
}

int64_t MemoBlocksOccupied(int32_t textLength, uint32_t blockBytes) {
  if (blockBytes == 0 || textLength <= 0) return 0;
  // Rounds up: 130 bytes in 64-byte blocks occupy 3.
  return (int64_t{textLength} + blockBytes - 1) / blockBytes;
}

int64_t MemoStep(int32_t textLength, uint32_t blockBytes) {
  // A memo no longer than one block, an empty one included, still advances by one block.
  if (textLength <= static_cast<int64_t>(blockBytes)) return 1;
  return MemoBlocksOccupied(textLength, blockBytes);
}

int32_t LowestStepBlock(uint32_t blockBytes) {
  if (blockBytes == 0) return 1;
  // Skips the blocks covered by the file header: its size divided by the block size, at least 1.
  return std::max<int32_t>(1, static_cast<int32_t>(kMemoHeaderBytes / blockBytes));
}

int32_t MemoPointerValue(std::span<const uint8_t> field) {
  // The ten bytes in a zeroed area, so a 0x00 ends the text as in a C string.
  uint8_t text[kMemoPointerWidth + 2] = {};
  std::copy_n(field.begin(), std::min<size_t>(field.size(), kMemoPointerWidth), text);
  const uint8_t* c = text;
  while (IsCSpace(*c)) ++c;
  bool negative = false;
  if (*c == '+' || *c == '-') negative = *c++ == '-';
  uint32_t value = 0;
  // Digits stop at the first non-digit, so "  12ab" gives 12 and a blank field gives 0.
  for (; *c >= '0' && *c <= '9'; ++c) value = value * 10u + static_cast<uint32_t>(*c - '0');
  // Negation is done unsigned, so it wraps rather than overflows; too many digits wrap as well.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

std::string FormatMemoPointer(uint32_t block) {
  char text[16];
  // Right-aligned in ten characters: block 8 becomes nine blanks and "8".
  std::snprintf(text, sizeof text, "%10lu", static_cast<unsigned long>(block));
  return text;
}

uint32_t RepairedNextFreeBlock(MemoDialect dialect, uint32_t fileSize, uint32_t blockBytes) {
  if (blockBytes == 0) return 0;
  const uint32_t whole = fileSize / blockBytes;
  // FoxPro adds one block past the whole ones: a 1024-byte file in 64-byte blocks gives 17, where
  // dBASE gives 16, and a 1000-byte file gives 16 in both.
  if (dialect == MemoDialect::kFoxPro) return whole + 1;
  // dBASE III and dBASE IV alike: a partial last block still holds the end
  // of a memo, so the next memo goes behind it.
  return whole + (fileSize % blockBytes ? 1 : 0);
}

uint16_t DefaultBlockSize(MemoDialect dialect) { return dialect == MemoDialect::kFoxPro ? 64 : 512; }

// Writes the next free block and block size at each dialect's positions and byte order. dBASE III
// gets the next free block only, and a header too short for its fields is left unchanged.
void WriteRepairedHeader(MemoDialect dialect, std::span<uint8_t> header, uint32_t nextFree, uint16_t blockSize) {
  switch (dialect) {
    case MemoDialect::kFoxPro:
      if (header.size() < 8) return;
      PutBe32(&header[0], nextFree);
      PutBe16(&header[6], blockSize);
      break;
    case MemoDialect::kDbase4:
      if (header.size() < 22) return;
      PutLe32(&header[0], nextFree);
      PutLe16(&header[20], blockSize);
      break;
    case MemoDialect::kDbase3:
      if (header.size() < 4) return;
      PutLe32(&header[0], nextFree);
      break;
    default: break;
  }
}

}  // namespace vornhelm
