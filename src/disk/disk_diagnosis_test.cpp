/*
 * Exercises the diagnosis on 1.44 MB images built in memory. Each case adds files, damages FAT
 * links or directory entries, and runs CheckDisk or DiskDiagnosis through FatProgram with scripted
 * keys. It then compares the report lines, the finding records, DamageFlags, RepairCode and the
 * window's rows exactly.
 */
#include "disk/disk_diagnosis.h"

#include <gtest/gtest.h>

#include "disk/disk_report.h"
#include "disk/disk_results.h"
#include "dos/memory_drive.h"
#include "testing/fat_image_builder.h"
#include "testing/fat_program.h"

namespace vornhelm {
namespace {

using testing_fat::FatImage;
using testing_fat::FatProgram;
using testing_fat::Geometry;

using Lines = std::vector<std::string>;

// These build the exact lines that Format and AddFileLines produce, with hexadecimal clusters and
// decimal counts.
std::string CrossLine(const char* cluster) {
  return std::string(" Cross-link detected at cluster ") + cluster + " in file \n";
}
std::string PathLine(const std::string& path) { return "   " + path + " \n "; }
std::string LostLine(int count, const char* first) {
  return " " + std::to_string(count) + " Lost clusters found starting at cluster " + first + "\n";
}

// A finding flattened to comparable fields.
struct Item {
  std::string text;
  uint16_t first, cluster, kind;
  bool operator==(const Item&) const = default;
};
std::vector<Item> Items(const Program& p) {
  std::vector<Item> items;
  for (const DiskFindingItem& i : p.disk.findings)
    items.push_back({i.text, i.record->firstCluster, i.record->cluster, i.record->kind});
  return items;
}

// The answer makes no difference here, since the result is 1 only when something was found.
TEST(DiskDiagnosis, CleanDiskFindsNothingWhateverTheAnswer) {
  FatImage image(Geometry::Floppy144());
  image.AddDirectory("SUB");
  image.AddFile("SUB\\A.DBF", std::vector<uint8_t>(1500, 1));
  image.AddFile("EXACT.DBF", std::vector<uint8_t>(512, 2));  // one cluster, exactly full
  // Size 100 but first cluster 0: no chain is followed, so no size error.
  image.AddEntry("EMPTY.DBF", 0x20, 0, 100);                 // no chain: not walked
  image.AddEntry("LABEL", 0x08, 0, 0);
  FatProgram f(image.Bytes());
  // Preset values: RepairCode must survive a clean check, and only the disk bit of DamageFlags
  // must be cleared.
  f.p.RepairCode = 21;
  f.p.DamageFlags = DiskSizeError | BadVersion;
  f.ui.keys = {kKeyEnter};
  EXPECT_EQ(DiskDiagnosis(f.p), 0);
  EXPECT_TRUE(f.p.disk.reportLines.empty());
  EXPECT_TRUE(f.p.State(DiskClean));
  EXPECT_EQ(f.p.RepairCode, 21);
  EXPECT_EQ(f.p.DamageFlags, uint32_t{BadVersion});
  // The image is freed even when the disk is clean.
  EXPECT_TRUE(f.p.disk.fatImage.empty());
  EXPECT_EQ(DiskReportRows({}, false),
            (Lines{" No disk errors have been detected", " ",
                   " Press any key to check selected file for damage."}));
}

TEST(DiskDiagnosis, SizeErrorsOfferExternalRepair) {
  FatImage image(Geometry::Floppy144());
  const uint32_t one = image.AddFile("ONE.DBF", std::vector<uint8_t>(600, 1));
  // 1 byte needs 1 cluster but the chain has 2, so the count ends at -1.
  image.SetFileSize("ONE.DBF", 1);  // one byte, two clusters
  const uint32_t big = image.AddFile("BIG.DBF", std::vector<uint8_t>(600, 1));
  // 2000 bytes needs 4 clusters; the chain's 2 leave a count of 2.
  image.SetFileSize("BIG.DBF", 2000);  // four clusters' worth, two clusters
  FatProgram f(image.Bytes());
  ASSERT_EQ(CheckDisk(f.p), 0);
  EXPECT_EQ(f.p.disk.reportLines,
            (Lines{" File size error found in file \n", PathLine("A:\\ONE.DBF"),
                   " File size error found in file \n", PathLine("A:\\BIG.DBF")}));
  // The walk stops on the end-of-chain value.
  EXPECT_EQ(Items(f.p), (std::vector<Item>{{"A:\\ONE.DBF", uint16_t(one), 0xFFF, kFindingSizeError},
                                           {"A:\\BIG.DBF", uint16_t(big), 0xFFF, kFindingSizeError}}));
  EXPECT_EQ(f.p.DamageFlags, uint32_t{DiskSizeError});
  EXPECT_EQ(f.p.RepairCode, kRepairExternal);
  EXPECT_FALSE(f.p.State(DiskClean));
  EXPECT_EQ(DiskReportRows(f.p.disk.reportLines, false),
            (Lines{" File size error found in file ", "   A:\\ONE.DBF ",
                   " File size error found in file ", "   A:\\BIG.DBF ",
                   " Run external repair to repair disk damage before attempting to fix files", " ",
                   " Press Enter to execute external repair or ESC to cancel."}));
}

TEST(DiskDiagnosis, CrossLinksNameBothFiles) {
  struct Case {
    const char* what;
    void (*damage)(FatImage&);
    Lines lines;
    std::vector<Item> items;
  } cases[] = {
      {"second file runs into the first one's last cluster",
       [](FatImage& i) {
         // B's first cluster now links into A's last cluster 4, and 6 is freed so it does not show
         // as lost. The walk marks A's 2, 3 and 4, then finds 4 marked while following B.
         i.SetFat(5, 4);
         i.SetFat(6, 0);
       },
       {CrossLine("4"), PathLine("A:\\B.DBF"), CrossLine("4"), PathLine("A:\\A.DBF")},
       {{"A:\\B.DBF", 5, 4, kFindingCrossLink}, {"A:\\A.DBF", 2, 4, kFindingCrossLink}}},
      {"chain loops back on itself", [](FatImage& i) { i.SetFat(4, 2); },
       {CrossLine("2"), PathLine("A:\\A.DBF"), CrossLine("2"), PathLine("A:\\A.DBF")},
       {{"A:\\A.DBF", 2, 2, kFindingCrossLink}, {"A:\\A.DBF", 2, 2, kFindingCrossLink}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FatImage image(Geometry::Floppy144());
    ASSERT_EQ(image.AddFile("A.DBF", std::vector<uint8_t>(1500, 1)), 2u);  // 2, 3, 4
    ASSERT_EQ(image.AddFile("B.DBF", std::vector<uint8_t>(600, 2)), 5u);   // 5, 6
    c.damage(image);
    FatProgram f(image.Bytes());
    f.ui.keys = {kKeyEnter};
    EXPECT_EQ(DiskDiagnosis(f.p), 1);
    EXPECT_EQ(f.p.disk.reportLines, c.lines);
    EXPECT_EQ(Items(f.p), c.items);
    EXPECT_EQ(f.p.DamageFlags, uint32_t{DiskCrossLink});
    EXPECT_EQ(f.p.RepairCode, kRepairUncrossLink);
    const Lines rows = DiskReportRows(f.p.disk.reportLines, true);
    EXPECT_EQ(Lines(rows.end() - 3, rows.end()),
              (Lines{" Cross-linking must be corrected before file repair is attempted", " ",
                     " Press Enter to correct the cross-linking or ESC to cancel."}));
  }
}

// Groups are listed by first cluster, so 0x35 comes before 0x40 even though 0x40 links to it.
TEST(DiskDiagnosis, LostClustersAreGroupedInAscendingLinks) {
  FatImage image(Geometry::Floppy144());
  image.AddFile("A.DBF", std::vector<uint8_t>(100, 1));
  image.SetFat(0x30, 0x31);
  image.SetFat(0x31, 0x32);
  image.SetFat(0x32, 0xFFF);
  image.SetFat(0x40, 0x35);  // a link that goes back: two groups
  image.SetFat(0x35, 0xFFF);
  image.SetFat(0x50, 0xFFF);  // a lone end-of-chain cluster
  image.SetFat(0x60, 0xFF7);  // bad clusters are never lost
  FatProgram f(image.Bytes());
  f.ui.keys = {kKeyEscape};
  EXPECT_EQ(DiskDiagnosis(f.p), 0);
  EXPECT_EQ(f.p.disk.reportLines,
            (Lines{LostLine(3, "30"), LostLine(1, "35"), LostLine(1, "40"), LostLine(1, "50")}));
  EXPECT_EQ(Items(f.p), (std::vector<Item>{{"", 0x30, 3, kFindingLostChain},
                                           {"", 0x35, 1, kFindingLostChain},
                                           {"", 0x40, 1, kFindingLostChain},
                                           {"", 0x50, 1, kFindingLostChain}}));
  EXPECT_EQ(f.p.DamageFlags, uint32_t{DiskLostClusters});
  EXPECT_EQ(f.p.RepairCode, kRepairExternal);
}

// Lone end-of-chain clusters two apart never link, so 25 groups of one. After the 21st line the
// scan stops with the note, giving 22 lines; the 21st group gets no item, leaving 20.
TEST(DiskDiagnosis, LostChainReportStopsAfterTwentyLines) {
  FatImage image(Geometry::Floppy144());
  for (uint32_t i = 0; i < 25; ++i) image.SetFat(0x100 + 2 * i, 0xFFF);
  FatProgram f(image.Bytes());
  ASSERT_EQ(CheckDisk(f.p), 0);
  const Lines& lines = f.p.disk.reportLines;
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[20], LostLine(1, "128"));
  EXPECT_EQ(lines[21], " Other errors may also exist\n");
  EXPECT_EQ(f.p.disk.findings.size(), 20u);
}

// Current drive N is an empty memory drive, so the boot sector cannot be read.
TEST(DiskDiagnosis, UnusableBootSectorEndsAt778) {
  FatProgram f(FatImage(Geometry::Floppy144()).Bytes());
  f.dos.Map('N', std::make_unique<MemoryDrive>());
  f.p.shell.currentDrive = 'N';
  EXPECT_EQ(DiskDiagnosis(f.p), kDiskCheckUnusable);
  EXPECT_TRUE(f.p.State(DiskClean));
  EXPECT_EQ(f.ui.Dialogs(),
            (Lines{"box: Cannot perform disk checks or unzap on network drive."}));
}

}  // namespace
}  // namespace vornhelm
