#pragma once
// Builds memo files byte by byte for tests, in the three layouts: dBASE III
// (text ended by 1A 1A), dBASE IV (FF FF 08 00, little-endian length with
// the header, text ended by 1F) and FoxPro (00 00 00 01, big-endian text
// length). Each memo starts on a block of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "program/memo_access.h"

namespace vornhelm {

struct BuiltMemoFile {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> blocks;  // the first block of each memo, in order
  uint32_t nextFree = 0;         // the header's next free block
};

// `blockSize` is ignored for dBASE III (always 512). The file ends right
// behind the last memo unless `padLastBlock`.
BuiltMemoFile BuildMemoFile(MemoDialect dialect, uint16_t blockSize, const std::vector<std::string>& texts,
                            bool padLastBlock = false);

// A memo field's ten characters for a block ("%10u"; 0 gives ten spaces).
std::string MemoPointerText(uint32_t block);

}  // namespace vornhelm
