#include "disk/fat_packing.h"

#include <gtest/gtest.h>

#include <vector>

namespace vornhelm {
namespace {

TEST(FatPacking, TwelveBitEntriesLeaveTheirNeighbourAlone) {
  // Clusters 2 and 3 share the middle byte of the three at offset 3.
  for (uint32_t cluster : {2u, 3u}) {
    std::vector<uint8_t> fat(12, 0);
    SetFatEntry(fat, 12, 2, 0xABC);
    SetFatEntry(fat, 12, 3, 0x123);
    SetFatEntry(fat, 12, cluster, 0xFFF);
    EXPECT_EQ(FatEntry(fat, 12, cluster), 0xFFF);
    EXPECT_EQ(FatEntry(fat, 12, cluster == 2 ? 3 : 2), cluster == 2 ? 0x123 : 0xABC);
  }
  std::vector<uint8_t> fat(12, 0);
  SetFatEntry(fat, 12, 2, 0xABC);
  SetFatEntry(fat, 12, 3, 0x123);
  EXPECT_EQ(fat[3], 0xBC);
  EXPECT_EQ(fat[4], 0x3A);  // low nibble: cluster 2's top, high nibble: cluster 3's bottom
  EXPECT_EQ(fat[5], 0x12);
}

TEST(FatPacking, SixteenBitEntriesAreWholeWords) {
  std::vector<uint8_t> fat(16, 0);
  SetFatEntry(fat, 16, 5, 0xFFF7);
  EXPECT_EQ(fat[10], 0xF7);
  EXPECT_EQ(fat[11], 0xFF);
  EXPECT_EQ(FatEntry(fat, 16, 5), 0xFFF7);
  EXPECT_EQ(FatEntry(fat, 16, 4), 0);
}

TEST(FatPacking, EntriesBeyondTheImageReadFreeAndAreNotWritten) {
  std::vector<uint8_t> fat(6, 0xFF);
  EXPECT_EQ(FatEntry(fat, 16, 3), 0);
  EXPECT_EQ(FatEntry(fat, 12, 4), 0);  // word at 6
  SetFatEntry(fat, 16, 3, 0);
  EXPECT_EQ(fat, std::vector<uint8_t>(6, 0xFF));
}

}  // namespace
}  // namespace vornhelm
