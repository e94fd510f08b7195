#include <gtest/gtest.h>

#include <algorithm>

#include "dbf/data_file_access.h"
#include "disk/disk_diagnosis.h"
#include "disk/disk_repairs.h"
#include "testing/fat_program.h"
#include "testing/table_builder.h"
#include "testing/table_volume.h"

namespace vornhelm {
namespace {

using namespace testing_fat;

bool Logged(const FakeUi& ui, const std::string& entry) {
  return std::find(ui.log.begin(), ui.log.end(), entry) != ui.log.end();
}

void Open(FatProgram& f, const std::string& name) {
  f.p.OptionFlags |= kOptRereadDisk;
  f.p.memo.buffer.assign(kMemoBufferSize, 0);
  f.p.view.dataBuffer.assign(kDataBufferSize, 0);
  f.p.shell.inputFileName = name;
  ASSERT_EQ(OpenDataFile(f.p), 0);
}

TEST(AutomaticUnzap, BringsBackEveryRecordOfAZappedTable) {
  struct Case {
    uint32_t records;
    uint16_t length;
  } cases[] = {{40, 60}, {3, 100}, {9, 600}, {12, 1500}};  // two with records longer than a cluster
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::vector<uint8_t> table = SampleTable(c.records, c.length);
    FatImage image(Geometry::Floppy144());
    image.AddFile("DUMMY.TXT", PatternBytes(700, 3));
    image.AddFile("T.DBF", table);
    image.AddFile("AFTER.TXT", PatternBytes(3000, 4));
    ZapTable(image, "T.DBF");
    FatProgram f(image.Bytes());
    Open(f, "T.DBF");
    ASSERT_EQ(AutomaticUnzap(f.p), 0);
    EXPECT_TRUE(Logged(f.ui, "box:  " + std::to_string(c.records) + " records recovered "));
    EXPECT_TRUE(Logged(f.ui, "box: Updating complete.  Press any key to resume operations."));
    EXPECT_EQ(FileThroughDos(f.p, "A:\\T.DBF"), table);
    EXPECT_EQ(f.p.file.workingHeader.recordCount, c.records);
    ASSERT_EQ(CheckDisk(f.p), 0);
    EXPECT_TRUE(f.p.disk.reportLines.empty()) << f.p.disk.reportLines.front();
  }
}

// The table's data lies in clusters below its header cluster, a free cluster
// of other bytes and a cluster in use between them: the walk wraps to
// cluster 2, passes over both and stops at the end-of-file mark.
TEST(AutomaticUnzap, WalksFreeClustersWithWrapAround) {
  const std::vector<uint8_t> table = SampleTable(30, 60);  // 1898 bytes: 4 clusters
  FatImage image(Geometry::Floppy144());
  std::vector<uint8_t>& bytes = image.Bytes();
  const uint32_t header = image.HighestCluster();
  const uint32_t data[] = {2, 3, 6};  // 4 is free and holds other bytes, 5 is in use
  auto put = [&](uint32_t cluster, size_t from) {
    const size_t n = std::min<size_t>(512, table.size() - from);
    std::copy_n(table.begin() + static_cast<ptrdiff_t>(from), n, bytes.begin() + static_cast<ptrdiff_t>(image.ClusterOffset(cluster)));
  };
  put(header, 0);
  for (size_t i = 0; i < 3; ++i) put(data[i], (i + 1) * 512);
  const std::vector<uint8_t> garbage = PatternBytes(512, 5);
  std::copy(garbage.begin(), garbage.end(), bytes.begin() + static_cast<ptrdiff_t>(image.ClusterOffset(4)));
  image.SetFat(5, image.EndOfChain());
  image.AddEntry("USED.DAT", 0x20, 5, 512);
  image.AddEntry("T.DBF", 0x20, header, 2000);
  image.SetFat(header, image.EndOfChain());
  ZapTable(image, "T.DBF");
  FatProgram f(image.Bytes());
  Open(f, "T.DBF");
  ASSERT_EQ(AutomaticUnzap(f.p), 0);
  EXPECT_EQ(FileThroughDos(f.p, "A:\\T.DBF"), table);
  const FatImage after(VolumeBytes(f.p));
  EXPECT_EQ(after.ChainOf(header), (std::vector<uint32_t>{header, 2, 3, 6}));
  EXPECT_EQ(after.Fat(4), 0u);
}

TEST(AutomaticUnzap, RefusesWhatItCannotUnzap) {
  struct Case {
    const char* what;
    bool zap;
    bool output;
    std::string message;
    int result;
  } cases[] = {
      {"records still counted", false, false, "box: ERROR: file not zapped!", kUnzapNotZapped},
      {"output copy chosen", true, true, "box: ERROR: separate output file not allowed when using unzap.",
       kRepairOpenFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FatImage image(Geometry::Floppy144());
    image.AddFile("T.DBF", SampleTable(20, 60));
    if (c.zap) ZapTable(image, "T.DBF");
    FatProgram f(image.Bytes());
    Open(f, "T.DBF");
    if (c.output) f.p.SetState(OutputCopy);
    const std::vector<uint8_t> before = VolumeBytes(f.p);
    EXPECT_EQ(AutomaticUnzap(f.p), c.result);
    EXPECT_TRUE(Logged(f.ui, c.message));
    EXPECT_EQ(VolumeBytes(f.p), before);
  }
}

// A table with its count at 0 whose records still follow the header in its
// own chain: taking free clusters behind the header cluster would cut that
// chain and lose them.
TEST(AutomaticUnzap, LeavesAChainThatGoesOnAlone) {
  std::vector<uint8_t> table = SampleTable(40, 60);
  std::fill(table.begin() + 4, table.begin() + 8, 0);
  FatImage image(Geometry::Floppy144());
  image.AddFile("T.DBF", table);
  FatProgram f(image.Bytes());
  Open(f, "T.DBF");
  const std::vector<uint8_t> before = VolumeBytes(f.p);
  EXPECT_EQ(AutomaticUnzap(f.p), kUnzapNotZapped);
  EXPECT_EQ(VolumeBytes(f.p), before);
}

}  // namespace
}  // namespace vornhelm
