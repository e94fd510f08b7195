#include "fat/fat_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vornhelm {
namespace {

TEST(FatEntry, PacksTwelveAndSixteenBitEntriesWithoutTouchingNeighbours) {
  struct Case {
    int bits;
    uint32_t cluster;
    uint16_t value;
    std::vector<uint8_t> bytesAfter;  // of a FAT whose every byte was 0x55
  } cases[] = {
      // Even cluster 2: the word at 3, lower 12 bits; byte 4 keeps its high nibble.
      {12, 2, 0xABC, {0x55, 0x55, 0x55, 0xBC, 0x5A, 0x55, 0x55, 0x55}},
      // Odd cluster 3: the word at 4, upper 12 bits; byte 4 keeps its low nibble.
      {12, 3, 0x123, {0x55, 0x55, 0x55, 0x55, 0x35, 0x12, 0x55, 0x55}},
      // A 16-bit value in a 12-bit FAT keeps only its 12 bits.
      {12, 4, 0xFFFF, {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xFF, 0x5F}},
      {16, 3, 0xFFF7, {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xF7, 0xFF}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> fat(8, 0x55);
    SetFatEntry(fat, c.bits, c.cluster, c.value);
    EXPECT_EQ(fat, c.bytesAfter) << c.bits << " " << c.cluster;
    const uint16_t stored = c.bits == 12 ? c.value & 0xFFF : c.value;
    EXPECT_EQ(FatEntry(fat, c.bits, c.cluster), stored);
  }
  // Two 12-bit neighbours written in either order both keep their value.
  for (bool evenFirst : {true, false}) {
    std::vector<uint8_t> fat(6, 0);
    SetFatEntry(fat, 12, evenFirst ? 2 : 3, evenFirst ? 0xABC : 0x123);
    SetFatEntry(fat, 12, evenFirst ? 3 : 2, evenFirst ? 0x123 : 0xABC);
    EXPECT_EQ(FatEntry(fat, 12, 2), 0xABC);
    EXPECT_EQ(FatEntry(fat, 12, 3), 0x123);
  }
}

TEST(FatEntry, EntriesBeyondTheBytesReadFreeAndAreNotWritten) {
  std::vector<uint8_t> fat(6, 0xFF);
  EXPECT_EQ(FatEntry(fat, 16, 3), 0);
  EXPECT_EQ(FatEntry(fat, 12, 4), 0);  // word at 6
  EXPECT_EQ(FatEntry(fat, 12, 3), 0xFFF);  // word at 4, the last whole one
  SetFatEntry(fat, 16, 3, 0);
  EXPECT_EQ(fat, std::vector<uint8_t>(6, 0xFF));
}

TEST(FatEntry, EveryCopyHoldsTheEntryAtTheSameOffset) {
  // Two FATs of 512 bytes from byte 512 on, as on a floppy.
  const FatCopies copies{512, 512, 2, 12};
  EXPECT_EQ(FatEntryPlaces(copies, 3), (std::vector<uint64_t>{516, 1028}));
  EXPECT_EQ(FatEntryPlaces(FatCopies{512, 512, 3, 16}, 255),
            (std::vector<uint64_t>{1022, 1534, 2046}));
  EXPECT_TRUE(FatEntryPlaces(FatCopies{512, 512, 2, 16}, 256).empty());  // past the FAT

  // Setting the entry at every place leaves the copies equal.
  std::vector<uint8_t> volume(1536, 0);
  for (uint64_t at : FatEntryPlaces(copies, 3)) {
    const uint16_t word = static_cast<uint16_t>(volume[at] | (volume[at + 1] << 8));
    const uint16_t updated = FatWordWithEntry(word, 12, 3, 0xFF8);
    volume[at] = static_cast<uint8_t>(updated);
    volume[at + 1] = static_cast<uint8_t>(updated >> 8);
  }
  const std::span<const uint8_t> all(volume);
  EXPECT_EQ(FatEntry(all.subspan(512, 512), 12, 3), 0xFF8);
  EXPECT_TRUE(std::equal(volume.begin() + 512, volume.begin() + 1024, volume.begin() + 1024));
}

}  // namespace
}  // namespace vornhelm
