/*
 * Lays out memo files: MemoImage makes one memo's bytes in the chosen dialect, and BuildMemoFile
 * places each memo at the next free block after a 512-byte header. It then stores the next free
 * block number in the header, plus the block size for dBASE IV and FoxPro. MemoPointerText formats
 * a block number as a memo field's text.
 */
#include "testing/memo_builder.h"

#include <cstdio>

namespace vornhelm {

namespace {

void PutLe(std::vector<uint8_t>& b, size_t at, int bytes, uint32_t v) {
  for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void PutBe(std::vector<uint8_t>& b, size_t at, int bytes, uint32_t v) {
  for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * (bytes - 1 - i)));
}

std::vector<uint8_t> MemoImage(MemoDialect dialect, const std::string& text) {
  std::vector<uint8_t> image;
  if (dialect == MemoDialect::kDbase4) {
    image = {0xFF, 0xFF, 0x08, 0x00, 0, 0, 0, 0};
    // The dBASE IV length counts the 8-byte memo header, so "hi" stores 10.
    PutLe(image, 4, 4, static_cast<uint32_t>(text.size() + 8));
  } else if (dialect == MemoDialect::kFoxPro) {
    image = {0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0};
    PutBe(image, 4, 4, static_cast<uint32_t>(text.size()));
  }
  image.insert(image.end(), text.begin(), text.end());
  if (dialect == MemoDialect::kDbase3) image.insert(image.end(), {0x1A, 0x1A});
  if (dialect == MemoDialect::kDbase4) image.push_back(0x1F);
  return image;
}

}  // namespace

BuiltMemoFile BuildMemoFile(MemoDialect dialect, uint16_t blockSize, const std::vector<std::string>& texts,
                            bool padLastBlock) {
  const uint32_t size = dialect == MemoDialect::kDbase3 ? 512 : blockSize;
  BuiltMemoFile file;
  file.bytes.assign(512, 0);
  // The first block after the 512-byte header, rounded up: block size 64 gives 8, and 512 gives 1.
  uint32_t next = (512 + size - 1) / size;
  for (const std::string& text : texts) {
    const std::vector<uint8_t> image = MemoImage(dialect, text);
    file.blocks.push_back(next);
    // Zero-fills up to the memo's first block, so every memo starts on a block boundary.
    file.bytes.resize(size_t(next) * size, 0);
    file.bytes.insert(file.bytes.end(), image.begin(), image.end());
    // A dBASE III "hello" is 7 bytes with its 1A 1A, which fits one 512-byte block, so next goes
    // from 1 to 2.
    next += static_cast<uint32_t>((image.size() + size - 1) / size);
  }
  if (padLastBlock) file.bytes.resize(size_t(next) * size, 0);
  file.nextFree = next;
  if (dialect == MemoDialect::kFoxPro) {
    // FoxPro stores big-endian and puts the block size at offset 6; dBASE III stores no block size
    // at all.
    PutBe(file.bytes, 0, 4, next);
    PutBe(file.bytes, 6, 2, size);
  } else {
    PutLe(file.bytes, 0, 4, next);
    if (dialect == MemoDialect::kDbase4) PutLe(file.bytes, 20, 2, size);
  }
  return file;
}

std::string MemoPointerText(uint32_t block) {
  if (block == 0) return std::string(10, ' ');
  char text[16];
  std::snprintf(text, sizeof text, "%10u", block);
  return text;
}

}  // namespace vornhelm
