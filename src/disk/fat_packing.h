#pragma once
// FAT entry packing over the bytes of a FAT. A 12-bit entry of cluster n lies
// in the little-endian word at n * 3 / 2: the upper 12 bits for odd n, the
// lower 12 for even n. A 16-bit entry is the word at 2 * n. Entries beyond
// the bytes given read as free and are not written.
#include <cstdint>
#include <span>

namespace vornhelm {

uint16_t FatEntry(std::span<const uint8_t> fat, int fatBits, uint32_t cluster);
void SetFatEntry(std::span<uint8_t> fat, int fatBits, uint32_t cluster, uint16_t value);

}  // namespace vornhelm
