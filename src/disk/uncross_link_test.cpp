/*
 * Crosses the chains of two small tables on a floppy image, runs UncrossLink through a fake
 * program and UI, and checks the prompts logged, the chains afterwards, the file bytes read
 * through DOS and that DiskChecked is cleared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "disk/disk_repairs.h"
#include "disk/disk_diagnosis.h"
#include "testing/fat_program.h"
#include "testing/table_volume.h"

namespace vornhelm {
namespace {

using namespace testing_fat;

// True when the fake UI logged exactly this entry.
bool Logged(const FakeUi& ui, const std::string& entry) {
  return std::find(ui.log.begin(), ui.log.end(), entry) != ui.log.end();
}

bool StartsWith(const std::vector<uint8_t>& whole, const std::vector<uint8_t>& start) {
  return whole.size() >= start.size() && std::equal(start.begin(), start.end(), whole.begin());
}

struct TwoTables {
  std::vector<uint8_t> a = SampleTable(40, 60);  // five clusters
  std::vector<uint8_t> b = SampleTable(20, 60);  // three clusters
  FatImage image{Geometry::Floppy144()};
  std::vector<uint32_t> chainA, chainB;
  TwoTables() {
    image.AddFile("A.DBF", a);
    image.AddFile("B.DBF", b);
    // Chains recorded before any test crosses them.
    chainA = image.ChainOf(image.FirstCluster("A.DBF"));
    chainB = image.ChainOf(image.FirstCluster("B.DBF"));
  }
};

// B's chain runs into A's fourth cluster; A, the input file, is sound and
// keeps the shared part, B is cut before it.
TEST(UncrossLink, CleanInputKeepsTheSharedClusters) {
  TwoTables t;
  // B becomes B0, B1, A3, A4.
  t.image.SetFat(t.chainB[1], t.chainA[3]);
  FatProgram f(t.image.Bytes());
  OpenAfterDiskCheck(f.p, "A.DBF");
  ASSERT_EQ(UncrossLink(f.p, f.shell, f.viewer), 0);
  EXPECT_TRUE(Logged(f.ui, "confirm #24 default 1 -> 1"));
  EXPECT_FALSE(f.p.State(DiskChecked));
  EXPECT_TRUE(f.p.State(InputOpen));
  const FatImage after(VolumeBytes(f.p));
  EXPECT_EQ(after.ChainOf(t.chainA[0]), t.chainA);
  // B is cut after its second cluster; A keeps all five.
  EXPECT_EQ(after.ChainOf(t.chainB[0]), (std::vector<uint32_t>{t.chainB[0], t.chainB[1]}));
  EXPECT_EQ(FileThroughDos(f.p, "A:\\A.DBF"), t.a);
}

// A's chain runs into B's second cluster; A is damaged there, is cut, and its
// lost tail is joined on again by the external repair that follows.
TEST(UncrossLink, DamagedInputIsCutAndItsLostTailJoinedAgain) {
  TwoTables t;
  // A becomes A0, A1, B1, B2, so its scan finds damage and A2 to A4 are lost.
  t.image.SetFat(t.chainA[1], t.chainB[1]);
  FatProgram f(t.image.Bytes());
  OpenAfterDiskCheck(f.p, "A.DBF");
  ASSERT_EQ(UncrossLink(f.p, f.shell, f.viewer), 0);
  // The cut and the external repair that follows each ask once.
  EXPECT_TRUE(Logged(f.ui, "confirm #27 default 1 -> 1"));
  EXPECT_TRUE(Logged(f.ui, "confirm #4 default 1 -> 1"));
  // Only a prefix check, as the rejoined file may end past the original bytes.
  EXPECT_TRUE(StartsWith(FileThroughDos(f.p, "A:\\A.DBF"), t.a));
  EXPECT_EQ(FileThroughDos(f.p, "A:\\B.DBF"), t.b);
  ASSERT_EQ(CheckDisk(f.p), 0);
  EXPECT_TRUE(f.p.disk.reportLines.empty()) << f.p.disk.reportLines.front();
}

TEST(UncrossLink, NoLeavesTheFatAsItWas) {
  TwoTables t;
  t.image.SetFat(t.chainB[1], t.chainA[3]);
  FatProgram f(t.image.Bytes());
  OpenAfterDiskCheck(f.p, "A.DBF");
  const std::vector<uint8_t> before = VolumeBytes(f.p);
  // The first confirm answers no, so Run stops before any cut, yet DiskChecked is still cleared.
  f.ui.confirmAnswers = {kConfirmNo};
  ASSERT_EQ(UncrossLink(f.p, f.shell, f.viewer), 0);
  EXPECT_EQ(VolumeBytes(f.p), before);
  EXPECT_FALSE(f.p.State(DiskChecked));
}

TEST(UncrossLink, FindsNoCrossLinkOfAnotherSpelling) {
  TwoTables t;
  t.image.SetFat(t.chainB[1], t.chainA[3]);
  FatProgram f(t.image.Bytes());
  OpenAfterDiskCheck(f.p, "A.DBF");
  // The findings now spell the input path differently, and CrossLinkOf compares exactly.
  for (DiskFindingItem& item : f.p.disk.findings)
    if (item.text == "A:\\A.DBF") item.text = "A:\\a.DBF";
  ASSERT_EQ(UncrossLink(f.p, f.shell, f.viewer), 0);
  EXPECT_TRUE(Logged(f.ui, "box: Cannot locate crossed link in input file."));
}

}  // namespace
}  // namespace vornhelm
