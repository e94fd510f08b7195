#pragma once
// FAT12/FAT16 entry packing, the one place that knows it. A 12-bit entry of
// cluster n lies in the little-endian word at n * 3 / 2: the upper 12 bits
// for odd n, the lower 12 for even n, and a write keeps the neighbour's
// nibble. A 16-bit entry is the word at 2 * n. Pure functions over bytes: the
// disk tools run them on their in-memory FAT, the volume backend on the words
// it reads from each FAT copy.
#include <cstdint>
#include <span>
#include <vector>

namespace vornhelm {

// Offset within one FAT of the 16-bit word that holds the entry of `cluster`.
uint64_t FatEntryOffset(int fatBits, uint32_t cluster);
// The entry of `cluster` in its word, and the word with that entry replaced.
uint16_t FatEntryInWord(uint16_t word, int fatBits, uint32_t cluster);
uint16_t FatWordWithEntry(uint16_t word, int fatBits, uint32_t cluster, uint16_t value);

// Over the bytes of one FAT. Entries beyond the bytes given read as free and
// are not written.
uint16_t FatEntry(std::span<const uint8_t> fat, int fatBits, uint32_t cluster);
void SetFatEntry(std::span<uint8_t> fat, int fatBits, uint32_t cluster, uint16_t value);

// Where a volume keeps its FAT copies: end to end from `firstFatAt`.
struct FatCopies {
  uint64_t firstFatAt = 0;
  uint64_t fatBytes = 0;
  uint32_t count = 0;
  int fatBits = 12;
};
// The volume offset of the entry's word in each copy, first copy first. A
// writer sets the entry at every one of them, so that the copies stay equal.
std::vector<uint64_t> FatEntryPlaces(const FatCopies& copies, uint32_t cluster);

// The FAT width by the DOS rule (16 bits above highest cluster 0xFF6) and the
// values that width gives special meaning.
int FatBitsFor(uint32_t highestCluster);
uint16_t FatEndOfChain(int fatBits);   // a value at or above it ends a chain
uint16_t FatBadCluster(int fatBits);
uint16_t FatEndOfChainMark(int fatBits);  // what a writer stores to end a chain

}  // namespace vornhelm
