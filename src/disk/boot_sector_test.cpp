/*
 * Tests ReadBootSector and ComputeDiskGeometry on FAT images built in memory. They check the FAT
 * width at the 12/16-bit boundary, the sector layout worked out for a 1.44 MB floppy, and which
 * boot fields make a sector invalid in each mode. They also check that the access mode is chosen
 * afresh for every drive, that each failure shows its own message, and that WriteFat puts the
 * edited image into both FAT copies.
 */
#include "disk/boot_sector.h"

#include <gtest/gtest.h>

#include "disk/disk_results.h"
#include "disk/fat_image.h"
#include "dos/fat_volume.h"
#include "dos/memory_drive.h"
#include "testing/fat_image_builder.h"
#include "testing/fat_program.h"

namespace vornhelm {
namespace {

using testing_fat::FatImage;
using testing_fat::FatProgram;
using testing_fat::Geometry;

// The highest cluster numbers 4086 and 4087 stand on either side of the boundary between a 12-bit
// and a 16-bit FAT.
TEST(BootSector, FatWidthFollowsTheHighestClusterNumber) {
  struct Case {
    Geometry geometry;
    uint32_t highest;
    int bits;
  } cases[] = {
      {Geometry::Floppy144(), 2848, 12},  // 2847 clusters
      {Geometry::WithHighestCluster(4086), 4086, 12},
      {Geometry::WithHighestCluster(4087), 4087, 16},
  };
  for (const Case& c : cases) {
    FatProgram f(FatImage(c.geometry).Bytes());
    ASSERT_EQ(ReadBootSector(f.p), 0);
    EXPECT_EQ(f.p.disk.geometry.highestCluster, c.highest);
    EXPECT_EQ(f.p.disk.geometry.fatBits, c.bits);
    EXPECT_EQ(f.p.disk.geometry.endOfChain, c.bits == 16 ? 0xFFF8 : 0xFF8);
    EXPECT_EQ(f.p.disk.fatImage.size(), size_t{c.geometry.sectorsPerFat} * 512);
    EXPECT_EQ(f.p.disk.modeFlags & ExtendedAccess, 0);
  }
}

// A 1.44 MB floppy has 1 reserved sector, 2 FATs of 9 sectors and 224 root entries, so data starts
// at sector 33 and cluster 10 lies 8 sectors after cluster 2.
TEST(BootSector, GeometryRules) {
  FatImage image(Geometry::Floppy144());
  DiskGeometry g;
  ASSERT_TRUE(ComputeDiskGeometry(image.Bytes(), false, g));
  EXPECT_EQ(g.rootDirectorySectors, 14u);
  EXPECT_EQ(g.firstRootSector, 19u);
  EXPECT_EQ(g.firstDataSector, 33u);
  EXPECT_EQ(g.ClusterSector(2), 33u);
  EXPECT_EQ(g.ClusterSector(10), 41u);
  // A zero in any field the mode checks makes the boot sector invalid.
  for (size_t offset : {0x0Bu, 0x0Du, 0x10u, 0x13u}) {
    std::vector<uint8_t> bytes = image.Bytes();
    bytes[offset] = 0;
    if (offset == 0x0B || offset == 0x13) bytes[offset + 1] = 0;
    EXPECT_FALSE(ComputeDiskGeometry(bytes, false, g)) << offset;
  }
  // The classic mode does not look at the 32-bit total.
  std::vector<uint8_t> bytes = image.Bytes();
  bytes[0x13] = bytes[0x14] = 0;
  // Offset 0x20 is the low byte of the 32-bit total sector count, which only the extended mode
  // reads.
  bytes[0x20] = 0x40;
  EXPECT_FALSE(ComputeDiskGeometry(bytes, false, g));
  EXPECT_TRUE(ComputeDiskGeometry(bytes, true, g));
  EXPECT_EQ(g.totalSectors, 0x40u);
}

TEST(BootSector, ModeIsChosenByWhichReadWorksAndNeverCarriesOver) {
  Geometry big = Geometry::WithHighestCluster(5000);
  big.sectorsPerCluster = 16;
  // 1 reserved sector, 2 FATs, 14 root sectors and 4999 clusters of 16 sectors make 4999 clusters
  // plus one, so 5000 is the highest cluster number.
  big.totalSectors = 1 + 2u * big.sectorsPerFat + 14 + 16u * 4999;  // 80 000 sectors
  FatProgram f(FatImage(big).Bytes());
  std::unique_ptr<Drive> small;
  std::string error;
  ASSERT_EQ(MountFatVolume(std::make_unique<MemoryDevice>(FatImage(Geometry::Floppy144()).Bytes()),
                           small, error),
            kDosOk);
  f.dos.Map('B', std::move(small));

  // The large volume is expected to come out in extended mode; the floppy on B read next must show
  // the flag cleared again.
  ASSERT_EQ(ReadBootSector(f.p), 0);
  EXPECT_EQ(f.p.disk.modeFlags & ExtendedAccess, ExtendedAccess);
  EXPECT_EQ(f.p.disk.geometry.highestCluster, 5000u);
  EXPECT_EQ(f.p.disk.geometry.fatBits, 16);
  // The failed classic read is no critical error: absolute reads answer in their result.
  EXPECT_FALSE(f.dos.CriticalError());

  f.p.shell.currentDrive = 'B';
  ASSERT_EQ(ReadBootSector(f.p), 0);
  EXPECT_EQ(f.p.disk.modeFlags & ExtendedAccess, 0);
  EXPECT_EQ(f.p.disk.geometry.highestCluster, 2848u);
}

TEST(BootSector, FailuresShowTheirMessage) {
  FatProgram f(FatImage(Geometry::Floppy144()).Bytes());
  // A drive that is not a FAT volume fails both reads and, being remote, gets the network-drive
  // message.
  f.dos.Map('N', std::make_unique<MemoryDrive>());  // remote, like a host directory
  f.p.shell.currentDrive = 'N';
  EXPECT_EQ(ReadBootSector(f.p), kBootUnreadable);

  // The backend refuses to mount a bad boot sector: damage it under the mount.
  FatProgram g(FatImage(Geometry::Floppy144()).Bytes());
  std::vector<uint8_t> sector(512);
  ASSERT_EQ(g.dos.AbsoluteRead('A', 0, 1, sector, false), kDosOk);
  sector[0x0D] = 0;
  ASSERT_EQ(g.dos.AbsoluteWrite('A', 0, 1, sector, false), kDosOk);
  EXPECT_EQ(ReadBootSector(g.p), kBootInvalid);

  sector[0x0D] = 1;
  // Offset 0x16 holds the 16-bit sectors-per-FAT field; a zero there is taken for FAT32.
  sector[0x16] = sector[0x17] = 0;  // FAT32 keeps its FAT size elsewhere
  ASSERT_EQ(g.dos.AbsoluteWrite('A', 0, 1, sector, false), kDosOk);
  EXPECT_EQ(ReadBootSector(g.p), kBootInvalid);

  EXPECT_EQ(f.ui.Dialogs(),
            (std::vector<std::string>{"box: Cannot perform disk checks or unzap on network drive."}));
  EXPECT_EQ(g.ui.Dialogs(),
            (std::vector<std::string>{"box: ERROR: Invalid disk boot sector, cannot unzap on this disk.",
                                      "box: ERROR: FAT32 disk, VORNHELM checks FAT12 and FAT16 disks only."}));
}

TEST(FatImageIo, WriteFatWritesTheImageToEveryCopy) {
  FatImage image(Geometry::Floppy144());
  // 1500 bytes on 512-byte clusters take clusters 2, 3 and 4, so cluster 4 ends the chain with
  // 0xFFF.
  image.AddFile("A.DAT", std::vector<uint8_t>(1500, 1));
  FatProgram f(image.Bytes());
  ASSERT_EQ(ReadBootSector(f.p), 0);
  EXPECT_EQ(FatGet(f.p, 2), 3);
  EXPECT_EQ(FatGet(f.p, 4), 0xFFF);
  FatSet(f.p, 4, 0x123);
  FatSet(f.p, 7, 0xFFF);
  ASSERT_EQ(WriteFat(f.p), 0);
  std::vector<uint8_t> copy0(9 * 512), copy1(9 * 512);
  for (int s = 0; s < 9; ++s) {
    // The first FAT copy starts at sector 1 and the second at sector 10, each 9 sectors long, and
    // both must equal the image.
    ASSERT_EQ(f.dos.AbsoluteRead('A', 1 + s, 1, std::span(copy0).subspan(s * 512, 512), false), 0);
    ASSERT_EQ(f.dos.AbsoluteRead('A', 10 + s, 1, std::span(copy1).subspan(s * 512, 512), false), 0);
  }
  EXPECT_EQ(copy0, f.p.disk.fatImage);
  EXPECT_EQ(copy1, f.p.disk.fatImage);
}

}  // namespace
}  // namespace vornhelm
