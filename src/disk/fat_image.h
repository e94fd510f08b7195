#pragma once
// FatImage: the in-memory copy of the first FAT that the disk tools read and
// change; it reaches the disk only through WriteFat, which writes every copy.
#include <cstdint>

namespace vornhelm {

struct Program;

// 0; 124 (FatImage freed, message shown).
int ReadFat(Program& p);
// 0; 5656 (the first failure stops all writing; FatImage stays).
int WriteFat(Program& p);
uint16_t FatGet(const Program& p, uint32_t cluster);
void FatSet(Program& p, uint32_t cluster, uint16_t value);
void FreeFatImage(Program& p);

}  // namespace vornhelm
