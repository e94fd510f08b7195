/*
 * Reads and writes one FAT entry in a byte span for 12- or 16-bit tables; both functions find the
 * entry's little-endian word through WordOffset, and the setter rewrites that whole word so a
 * 12-bit neighbour's shared nibble is kept.
 */
#include "disk/fat_packing.h"

namespace vornhelm {

namespace {

uint64_t WordOffset(int fatBits, uint32_t cluster) {
  // Cluster 3 gives 3 * 3 / 2 = 4 at 12 bits and 6 at 16 bits.
  return fatBits == 16 ? uint64_t{cluster} * 2 : uint64_t{cluster} * 3 / 2;
}

}  // namespace

uint16_t FatEntry(std::span<const uint8_t> fat, int fatBits, uint32_t cluster) {
  const uint64_t at = WordOffset(fatBits, cluster);
  if (at + 2 > fat.size()) return 0;
  const uint16_t word = static_cast<uint16_t>(fat[at] | (fat[at + 1] << 8));
  if (fatBits == 16) return word;
  return (cluster & 1) ? word >> 4 : word & 0x0FFF;
}

void SetFatEntry(std::span<uint8_t> fat, int fatBits, uint32_t cluster, uint16_t value) {
  const uint64_t at = WordOffset(fatBits, cluster);
  if (at + 2 > fat.size()) return;
  uint16_t word = static_cast<uint16_t>(fat[at] | (fat[at + 1] << 8));
  if (fatBits == 16) word = value;
  else if (cluster & 1) word = static_cast<uint16_t>((word & 0x000F) | ((value & 0x0FFF) << 4));
  else word = static_cast<uint16_t>((word & 0xF000) | (value & 0x0FFF));
  fat[at] = static_cast<uint8_t>(word);
  fat[at + 1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace vornhelm
