#include <gtest/gtest.h>

#include <algorithm>

#include "dbf/data_file_access.h"
#include "disk/disk_diagnosis.h"
#include "disk/disk_repairs.h"
#include "disk/external_repair_run.h"
#include "testing/fat_program.h"
#include "testing/table_volume.h"

namespace vornhelm {
namespace {

using namespace testing_fat;

bool StartsWith(const std::vector<uint8_t>& whole, const std::vector<uint8_t>& start) {
  return whole.size() >= start.size() && std::equal(start.begin(), start.end(), whole.begin());
}

bool Logged(const FakeUi& ui, const std::string& entry) {
  return std::find(ui.log.begin(), ui.log.end(), entry) != ui.log.end();
}

// The entry that begins with `start`, or empty.
std::string LoggedStarting(const FakeUi& ui, const std::string& start) {
  for (const std::string& entry : ui.log)
    if (entry.rfind(start, 0) == 0) return entry;
  return {};
}

// A table of 40 records of 60 bytes on a floppy with 512-byte clusters,
// its chain cut after `kept` clusters.
struct CutTable {
  std::vector<uint8_t> table = SampleTable(40, 60);
  FatImage image{Geometry::Floppy144()};
  explicit CutTable(size_t kept) {
    image.AddFile("DUMMY.TXT", PatternBytes(700, 3));
    image.AddFile("T.DBF", table);
    CutChainAfter(image, "T.DBF", kept - 1);
  }
};

TEST(ExternalRepair, LostClustersJoinTheTableInPlace) {
  for (size_t kept : {1u, 2u, 4u}) {
    SCOPED_TRACE(kept);
    CutTable t(kept);
    FatProgram f(t.image.Bytes());
    OpenAfterDiskCheck(f.p, "T.DBF");
    ASSERT_EQ(ExternalRepair(f.p, f.shell, f.viewer, kExternalFromMenu), 0);
    EXPECT_TRUE(Logged(f.ui, "confirm #4 default 1 -> 1"));
    // The closing message, then on a line of its own what came back: all.
    const std::string closing =
        LoggedStarting(f.ui, "box: External repair complete. Press any key to resume operations.\nRecovered ");
    EXPECT_TRUE(closing.ends_with("records); nothing is missing.")) << closing;
    EXPECT_FALSE(f.p.State(DiskChecked));
    EXPECT_TRUE(f.p.State(InputOpen));
    // The file services see the joined chain at once, and the disk is clean.
    EXPECT_TRUE(StartsWith(FileThroughDos(f.p, "A:\\T.DBF"), t.table));
    ASSERT_EQ(CheckDisk(f.p), 0);
    EXPECT_TRUE(f.p.disk.reportLines.empty()) << f.p.disk.reportLines.front();
    // So does an independent reading of the sectors.
    const FatImage after(VolumeBytes(f.p));
    EXPECT_EQ(after.ChainOf(after.FirstCluster("T.DBF")).size(), (t.table.size() + 511) / 512);
  }
}

// Two lost chains where the first ends in an end-of-chain mark: that one is
// the last taken, and the table is joined up to its end only.
TEST(ExternalRepair, AChainEndingInAnEndMarkIsTheLastTaken) {
  CutTable t(5);
  const std::vector<uint32_t> chain = t.image.ChainOf(t.image.FirstCluster("T.DBF"));
  t.image.SetFat(chain[0], t.image.EndOfChain());
  t.image.SetFat(chain[2], t.image.EndOfChain());
  FatProgram f(t.image.Bytes());
  OpenAfterDiskCheck(f.p, "T.DBF");
  ASSERT_EQ(f.p.disk.findings.size(), 3u);  // the size error and two lost chains
  ASSERT_EQ(ExternalRepair(f.p, f.shell, f.viewer, kExternalFromMenu), 0);
  const FatImage after(VolumeBytes(f.p));
  EXPECT_EQ(after.ChainOf(chain[0]), (std::vector<uint32_t>{chain[0], chain[1], chain[2]}));
  EXPECT_EQ(after.FileSize("T.DBF"), 3 * 512u);
  EXPECT_EQ(after.Fat(chain[3]), chain[4]);  // still lost
}

TEST(ExternalRepair, NoAtTheQuestionLeavesTheVolumeAsItWas) {
  CutTable t(2);
  FatProgram f(t.image.Bytes());
  OpenAfterDiskCheck(f.p, "T.DBF");
  const std::vector<uint8_t> before = VolumeBytes(f.p);
  for (int answer : {kConfirmNo, kConfirmEscape}) {
    f.ui.confirmAnswers = {answer};
    ASSERT_EQ(ExternalRepair(f.p, f.shell, f.viewer, kExternalFromMenu), 0);
    EXPECT_EQ(VolumeBytes(f.p), before);
  }
}

TEST(ExternalRepair, RefusesWithoutADiskCheckOrOnASoundTable) {
  CutTable t(2);
  FatProgram f(t.image.Bytes());
  f.p.shell.inputFileName = "T.DBF";
  ASSERT_EQ(OpenDataFile(f.p), 0);
  EXPECT_EQ(ExternalRepair(f.p, f.shell, f.viewer, kExternalFromMenu), kRepairOpenFailed);
  EXPECT_TRUE(Logged(f.ui, "box: You must first run Diagnosis from the main menu\nbefore running external repair "));

  FatImage sound(Geometry::Floppy144());
  sound.AddFile("T.DBF", SampleTable(10, 60));
  FatProgram g(sound.Bytes());
  OpenAfterDiskCheck(g.p, "T.DBF");
  EXPECT_EQ(ExternalRepair(g.p, g.shell, g.viewer, kExternalFromMenu), 0);
  EXPECT_TRUE(Logged(g.ui, "box: File checks with no errors, external repair not needed."));
}

// CHKDSK made FILE0000.CHK of the lost tail and cut the table to its chain:
// no findings are left, and the output file gets the table whole.
TEST(ExternalRepair, ChkdskFilesJoinIntoTheOutputFile) {
  CutTable t(5);
  const std::vector<uint32_t> chain = t.image.ChainOf(t.image.FirstCluster("T.DBF"));
  t.image.SetFat(chain[1], t.image.EndOfChain());
  for (size_t k = 2; k < chain.size(); ++k) t.image.SetFat(chain[k], 0);
  t.image.SetFileSize("T.DBF", 1024);
  std::vector<uint8_t> tail(t.table.begin() + 1024, t.table.end());
  t.image.AddFile("FILE0000.CHK", PatternBytes(512, 9));  // does not continue the table
  t.image.AddFile("FILE0001.CHK", tail);
  FatProgram f(t.image.Bytes());
  OpenAfterDiskCheck(f.p, "T.DBF");
  ASSERT_TRUE(f.p.disk.findings.empty());
  f.shell.chooseOutputFile = [&p = f.p](int message) {
    EXPECT_EQ(message, 33);
    p.shell.outputPath = "A:\\OUT.DBF";
    p.SetState(OutputCopy);
    return OpenDataFile(p);
  };
  const std::vector<uint8_t> input = FileThroughDos(f.p, "A:\\T.DBF");
  ASSERT_EQ(ExternalRepair(f.p, f.shell, f.viewer, kExternalFromMenu), 0);
  EXPECT_NE(LoggedStarting(f.ui, "box: External repair complete, input file closed, operating on output file.\nRecovered "),
            "");
  EXPECT_EQ(f.p.shell.inputFileName, "OUT.DBF");
  EXPECT_TRUE(StartsWith(FileThroughDos(f.p, "A:\\OUT.DBF"), t.table));
  EXPECT_EQ(FileThroughDos(f.p, "A:\\T.DBF"), input);
}

TEST(ExternalRepair, RecoveryLineCountsBytesAndRecords) {
  struct Case {
    uint32_t before, after;
    std::string line;
  } cases[] = {
      // A header of 97 bytes, records of 10, 20 counted: 297 bytes in all.
      {97 + 50, 298, "Recovered 151 bytes (15 records); nothing is missing."},
      {97 + 50, 97 + 125, "Recovered 75 bytes (7 records); still missing 75 bytes (8 records)."},
      {97 + 50, 97 + 50, "Recovered 0 bytes (0 records); still missing 150 bytes (15 records)."},
      {40, 97 + 10, "Recovered 67 bytes (1 record); still missing 190 bytes (19 records)."},
  };
  for (const Case& c : cases) EXPECT_EQ(RecoveryLine(c.before, c.after, 97, 10, 20), c.line) << c.before << " " << c.after;
}

// fsck.fat names its recovery files FSCKnnnn.REC; they are searched after
// the CHKDSK files, each series up to its first missing number.
TEST(ExternalRepair, FsckRecoveryFilesJoinIntoTheOutputFile) {
  struct Case {
    const char* junk;  // a recovery file that does not continue the table
    const char* tail;
  } cases[] = {
      {"FILE0000.CHK", "FSCK0000.REC"},
      {"FSCK0000.REC", "FSCK0001.REC"},
  };
  for (const Case& c : cases) {
    CutTable t(5);
    const std::vector<uint32_t> chain = t.image.ChainOf(t.image.FirstCluster("T.DBF"));
    t.image.SetFat(chain[1], t.image.EndOfChain());
    for (size_t k = 2; k < chain.size(); ++k) t.image.SetFat(chain[k], 0);
    t.image.SetFileSize("T.DBF", 1024);
    t.image.AddFile(c.junk, PatternBytes(512, 9));
    t.image.AddFile(c.tail, std::vector<uint8_t>(t.table.begin() + 1024, t.table.end()));
    FatProgram f(t.image.Bytes());
    OpenAfterDiskCheck(f.p, "T.DBF");
    f.shell.chooseOutputFile = [&p = f.p](int) {
      p.shell.outputPath = "A:\\OUT.DBF";
      p.SetState(OutputCopy);
      return OpenDataFile(p);
    };
    ASSERT_EQ(ExternalRepair(f.p, f.shell, f.viewer, kExternalFromMenu), 0) << c.tail;
    EXPECT_TRUE(StartsWith(FileThroughDos(f.p, "A:\\OUT.DBF"), t.table)) << c.tail;
  }
}

}  // namespace
}  // namespace vornhelm
