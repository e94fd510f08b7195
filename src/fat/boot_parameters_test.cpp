#include "fat/boot_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vornhelm {
namespace {

// The first bytes of a 1.44 MB floppy's boot sector as mkfs.fat writes them.
std::vector<uint8_t> FloppyBoot() {
  std::vector<uint8_t> b(62, 0);
  const uint8_t bpb[] = {0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0xE0, 0x00, 0x40, 0x0B, 0xF0, 0x09, 0x00};
  std::copy(std::begin(bpb), std::end(bpb), b.begin() + 0x0B);
  return b;
}

TEST(BootParameters, ReadsEveryFieldLittleEndian) {
  std::vector<uint8_t> boot = FloppyBoot();
  BootParameters p = ParseBootParameters(boot);
  EXPECT_EQ(p.bytesPerSector, 512);
  EXPECT_EQ(p.sectorsPerCluster, 1);
  EXPECT_EQ(p.reservedSectors, 1);
  EXPECT_EQ(p.fatCount, 2);
  EXPECT_EQ(p.rootEntries, 224);
  EXPECT_EQ(p.totalSectors16, 2880);
  EXPECT_EQ(p.sectorsPerFat, 9);
  EXPECT_EQ(p.TotalSectors(), 2880u);

  // A large volume keeps its total in the 32-bit field.
  boot[0x13] = boot[0x14] = 0;
  boot[0x20] = 0x78;
  boot[0x21] = 0x56;
  boot[0x22] = 0x34;
  boot[0x23] = 0x12;
  p = ParseBootParameters(boot);
  EXPECT_EQ(p.totalSectors32, 0x12345678u);
  EXPECT_EQ(p.TotalSectors(), 0x12345678u);
}

TEST(BootParameters, FieldsBeyondTheKeptBytesReadZero) {
  std::vector<uint8_t> boot = FloppyBoot();
  boot[0x20] = 0x40;
  // The classic access mode keeps 30 bytes: no 32-bit total.
  BootParameters p = ParseBootParameters(std::span<const uint8_t>(boot).first(30));
  EXPECT_EQ(p.sectorsPerFat, 9);
  EXPECT_EQ(p.totalSectors32, 0u);
  // Too short for even the sector size.
  p = ParseBootParameters(std::span<const uint8_t>(boot).first(12));
  EXPECT_EQ(p.bytesPerSector, 0);
  EXPECT_EQ(p.fatCount, 0);
}

}  // namespace
}  // namespace vornhelm
