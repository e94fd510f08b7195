/*
 * Reads and writes FAT12/FAT16 entries over raw bytes. FatEntryOffset locates the little-endian
 * word holding an entry, and FatEntryInWord and FatWordWithEntry extract or splice the entry
 * within that word. FatEntry and SetFatEntry combine these with a bounds check over one FAT's
 * bytes. FatEntryPlaces repeats the offset across the FAT copies, and the rest give the width and
 * its reserved values.
 */
#include "fat/fat_entry.h"

namespace vornhelm {

namespace {

constexpr uint16_t kTwelveBits = 0x0FFF;
constexpr uint32_t kHighestTwelveBitCluster = 0xFF6;

uint16_t LoadWord(std::span<const uint8_t> bytes, uint64_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void StoreWord(std::span<uint8_t> bytes, uint64_t at, uint16_t word) {
  bytes[at] = static_cast<uint8_t>(word);
  bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

}  // namespace

uint64_t FatEntryOffset(int fatBits, uint32_t cluster) {
  // For 12 bits, cluster 5 lies at 5 * 3 / 2 = 7, the division dropping the half byte; the product
  // is taken in 64 bits.
  return fatBits == 16 ? uint64_t{cluster} * 2 : uint64_t{cluster} * 3 / 2;
}

uint16_t FatEntryInWord(uint16_t word, int fatBits, uint32_t cluster) {
  if (fatBits == 16) return word;
  // Odd clusters begin mid-byte, so their entry is the word's upper 12 bits; even ones take the
  // lower 12.
  return (cluster & 1) ? word >> 4 : word & kTwelveBits;
}

uint16_t FatWordWithEntry(uint16_t word, int fatBits, uint32_t cluster, uint16_t value) {
  if (fatBits == 16) return value;
  value &= kTwelveBits;
  // The low nibble belongs to the even neighbour and is kept.
  if (cluster & 1) return static_cast<uint16_t>((word & 0x000F) | (value << 4));
  return static_cast<uint16_t>((word & 0xF000) | value);
}

uint16_t FatEntry(std::span<const uint8_t> fat, int fatBits, uint32_t cluster) {
  const uint64_t at = FatEntryOffset(fatBits, cluster);
  // The whole word must fit, so an entry whose word overhangs the end reads as 0.
  if (at + 2 > fat.size()) return 0;
  return FatEntryInWord(LoadWord(fat, at), fatBits, cluster);
}

void SetFatEntry(std::span<uint8_t> fat, int fatBits, uint32_t cluster, uint16_t value) {
  const uint64_t at = FatEntryOffset(fatBits, cluster);
  if (at + 2 > fat.size()) return;
  StoreWord(fat, at, FatWordWithEntry(LoadWord(fat, at), fatBits, cluster, value));
}

std::vector<uint64_t> FatEntryPlaces(const FatCopies& copies, uint32_t cluster) {
  std::vector<uint64_t> places;
  const uint64_t offset = FatEntryOffset(copies.fatBits, cluster);
  if (offset + 2 > copies.fatBytes) return places;
  for (uint32_t copy = 0; copy < copies.count; ++copy)
    places.push_back(copies.firstFatAt + uint64_t{copy} * copies.fatBytes + offset);
  return places;
}

int FatBitsFor(uint32_t highestCluster) {
  return highestCluster > kHighestTwelveBitCluster ? 16 : 12;
}
uint16_t FatEndOfChain(int fatBits) { return fatBits == 16 ? 0xFFF8 : 0xFF8; }
uint16_t FatBadCluster(int fatBits) { return fatBits == 16 ? 0xFFF7 : 0xFF7; }
uint16_t FatEndOfChainMark(int fatBits) { return fatBits == 16 ? 0xFFFF : 0xFFF; }

}  // namespace vornhelm
