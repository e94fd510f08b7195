/*
 * Tests the directory lookup and the owner search on FAT images built in memory with
 * Geometry::Floppy144. The cases cover root and nested lookups with their location, offset and
 * first cluster, missing paths, writing an entry back, and a cluster reached by two chains.
 */
#include "disk/directory_lookup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "disk/boot_sector.h"
#include "disk/cluster_owner.h"
#include "disk/disk_results.h"
#include "testing/fat_image_builder.h"
#include "testing/fat_program.h"

namespace vornhelm {
namespace {

using testing_fat::FatImage;
using testing_fat::FatProgram;
using testing_fat::Geometry;

FatImage TreeImage() {
  FatImage image(Geometry::Floppy144());
  image.AddFile("ROOT.DBF", std::vector<uint8_t>(100, 1));
  // The second root entry, which is why the lookup below expects offset 32.
  image.AddEntry("lower.dbf", 0x20, 0, 0);
  // The name as stored in lower case, which DOS never writes but a damaged disk may hold.
  std::memcpy(&image.Bytes()[image.EntryOffset("LOWER.DBF")], "lower   dbf", 11);
  image.AddDirectory("ONE");
  image.AddDirectory("ONE\\TWO");
  // Fill ONE\TWO's first cluster so that the file lands in its second one.
  for (int i = 0; i < 14; ++i) image.AddEntry("ONE\\TWO\\F" + std::to_string(i), 0x20, 0, 0);
  const uint32_t two = image.FirstCluster("ONE\\TWO");
  // SPARE only lends its cluster. Its entry is then marked deleted with 0xE5, and the cluster is
  // zeroed so that it reads as an empty continuation of ONE\TWO.
  const uint32_t more = image.AddDirectory("SPARE");  // a cluster to chain on
  image.SetFat(two, more);
  image.Bytes()[image.EntryOffset("SPARE")] = 0xE5;
  std::fill_n(image.Bytes().begin() + static_cast<ptrdiff_t>(image.ClusterOffset(more)), 512, 0);
  // With ONE\TWO's first cluster full, DEEP.DB's entry goes at offset 0 of the chained second
  // cluster, as the lookup test expects.
  image.AddFile("ONE\\TWO\\DEEP.DB", std::vector<uint8_t>(700, 2));
  return image;
}

TEST(DirectoryLookup, FindsRootAndNestedEntries) {
  const FatImage image = TreeImage();
  FatProgram f(image.Bytes());
  ASSERT_EQ(ReadBootSector(f.p), 0);

  ASSERT_EQ(LocateDirectoryEntry(f.p, "A:\\ROOT.DBF"), 0);
  EXPECT_TRUE(f.p.disk.modeFlags & EntryInRoot);
  EXPECT_EQ(f.p.disk.found.location, image.RootSector());
  EXPECT_EQ(f.p.disk.found.offset, 0u);
  EXPECT_EQ(f.p.disk.found.currentCluster, image.FirstCluster("ROOT.DBF"));

  ASSERT_EQ(LocateDirectoryEntry(f.p, "A:\\LOWER.DBF"), 0);  // case is ignored
  EXPECT_EQ(f.p.disk.found.offset, 32u);

  // Two levels deep, in the second cluster of its directory; the short
  // extension matches through its blank padding.
  ASSERT_EQ(LocateDirectoryEntry(f.p, "A:\\one\\two\\deep.db"), 0);
  EXPECT_FALSE(f.p.disk.modeFlags & EntryInRoot);
  // ChainOf gives the directory's clusters in order; index 1 is the second cluster, where DEEP.DB
  // was placed.
  const uint32_t second = image.ChainOf(image.FirstCluster("ONE\\TWO"))[1];
  EXPECT_EQ(f.p.disk.found.location, second);
  EXPECT_EQ(f.p.disk.found.offset, 0u);
  EXPECT_EQ(f.p.disk.found.currentCluster, image.FirstCluster("ONE\\TWO\\DEEP.DB"));
  EXPECT_TRUE(f.ui.Dialogs().empty());
}

TEST(DirectoryLookup, MissingPathFreesTheFatAndSaysSo) {
  FatProgram f(TreeImage().Bytes());
  for (const char* path : {"A:\\NOSUCH.DBF", "A:\\ONE\\NOSUCH.DBF", "A:\\ONE\\TWO\\DEEP.DBF"}) {
    // Each failed lookup frees the FAT image, so the boot sector is read again before every
    // lookup.
    ASSERT_EQ(ReadBootSector(f.p), 0);
    EXPECT_EQ(LocateDirectoryEntry(f.p, path), kPathNotLocated) << path;
    EXPECT_TRUE(f.p.disk.fatImage.empty());
  }
  EXPECT_EQ(f.ui.Dialogs().back(), "box: ERROR: cannot locate file path in unzap.");
}

TEST(DirectoryLookup, WriteBackChangesOnlyThatEntry) {
  const FatImage image = TreeImage();
  FatProgram f(image.Bytes());
  for (const char* path : {"A:\\ROOT.DBF", "A:\\ONE\\TWO\\DEEP.DB"}) {
    ASSERT_EQ(ReadBootSector(f.p), 0);
    ASSERT_EQ(LocateDirectoryEntry(f.p, path), 0);
    // Byte 28 is the low byte of the entry's file size, so the size DOS reports afterwards must
    // end in 0x55.
    f.p.disk.found.entry[28] = 0x55;
    ASSERT_EQ(WriteBackDirectoryEntry(f.p), 0);
    DosHandle h = 0;
    ASSERT_EQ(f.dos.Open(path, OpenMode::kRead, h), kDosOk);
    uint32_t end = 0;
    f.dos.Seek(h, 0, SeekFrom::kEnd, end);
    f.dos.Close(h);
    EXPECT_EQ(end & 0xFF, 0x55u) << path;
  }
  FoundFile found;
  FindState state;
  // The root's first entry must still be ROOT.DBF after the write-backs.
  ASSERT_EQ(f.dos.FindFirst("A:\\*.*", state, found), kDosOk);
  EXPECT_EQ(found.name, "ROOT.DBF");
}

TEST(ClusterOwner, NamesTheFirstFileWhoseChainHoldsTheCluster) {
  FatImage image(Geometry::Floppy144());
  image.AddDirectory("SUB");
  const uint32_t a = image.AddFile("SUB\\A.DBF", std::vector<uint8_t>(1500, 1));
  const uint32_t b = image.AddFile("B.DBF", std::vector<uint8_t>(600, 2));
  // With 1500 bytes, A.DBF holds three clusters, so a + 2 is its last one. B.DBF's second cluster
  // now links there, and two chains hold it.
  image.SetFat(b + 1, a + 2);  // B's chain runs into A's last cluster
  FatProgram f(image.Bytes());
  ASSERT_EQ(ReadBootSector(f.p), 0);
  std::string path;
  // The SUB entry comes before B.DBF in the root and is entered as soon as it is met, so A.DBF is
  // found first.
  EXPECT_EQ(FindClusterOwner(f.p, a + 2, path), a);
  EXPECT_EQ(path, "A:\\SUB\\A.DBF");
  EXPECT_EQ(FindClusterOwner(f.p, b + 1, path), b);
  EXPECT_EQ(path, "A:\\B.DBF");
  // A cluster that no chain holds gives 0.
  EXPECT_EQ(FindClusterOwner(f.p, 0x500, path), 0);
}

}  // namespace
}  // namespace vornhelm
