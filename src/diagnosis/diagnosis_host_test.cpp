// What the record passes ask of the DiagnosisHost: the viewer's host leaves
// the view where the pass stopped, a quiet host leaves it alone and the
// results stay the same, and the CHKDSK search asks for the disk again.
#include "diagnosis/diagnosis_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "testing/fat_program.h"
#include "testing/table_builder.h"
#include "testing/table_volume.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Notes each move with whether it came inside the record layout.
struct RecordingHost : QuietHost {
  void EnterRecordLayout() override { ++depth; }
  void LeaveRecordLayout() override { --depth; }
  void ViewAt(uint32_t position) override { Moved(position); }
  void ViewMovedTo(uint32_t position) override { Moved(position); }
  int RereadDisk() override {
    ++rereads;
    return rereadResult;
  }
  void Moved(uint32_t position) {
    last = position;
    outsideLayout |= depth != 1;
  }
  int depth = 0;
  uint32_t last = 0;
  bool outsideLayout = false;
  int rereads = 0;
  int rereadResult = 0;
};

TableBuilder Goods(int rows) {
  TableBuilder t;
  t.Field("NAME", 'C', 8).Field("QTY", 'N', 5, 1);
  for (int i = 0; i < rows; ++i) t.Row({"item" + std::to_string(i), std::to_string(i) + ".5"});
  return t;
}

TEST(DiagnosisHost, FirstBadRecordLeavesTheViewWhereThePassStopped) {
  auto cut = Goods(6).RecordCount(9).Build();
  cut.resize(cut.size() - 8);  // the end mark and part of the last record
  // Header 97 bytes, records of 14: record n begins at position 98 + 14 (n - 1).
  const struct {
    const char* what;
    std::vector<uint8_t> table;
    uint32_t bad;
    uint32_t view;  // where the pass leaves the view
  } cases[] = {
      {"bad third record", Goods(2).Row({"num", "1x"}).Row({"ok", "2.5"}).Build(), 3, 126},
      {"sound: the first record", Goods(4).Build(), 0, 98},
      {"file ends inside record 6, made whole with zeros", cut, 6, 168},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram shown, recorded, quiet;
    for (TestProgram* t : {&shown, &recorded, &quiet}) {
      t->Put("T.DBF", c.table);
      ASSERT_EQ(t->Open("T.DBF"), 0);
    }
    EXPECT_EQ(FindFirstBadRecord(shown.p, shown.viewer), c.bad);
    EXPECT_EQ(shown.p.view.position, c.view);

    RecordingHost host;
    EXPECT_EQ(FindFirstBadRecord(recorded.p, host), c.bad);
    EXPECT_EQ(host.last, c.view);
    EXPECT_EQ(host.depth, 0);
    EXPECT_FALSE(host.outsideLayout);

    const uint32_t position = quiet.p.view.position, bufferStart = quiet.p.view.bufferStart;
    QuietHost none;
    EXPECT_EQ(FindFirstBadRecord(quiet.p, none), c.bad);
    EXPECT_EQ(quiet.p.view.position, position);
    EXPECT_EQ(quiet.p.view.bufferStart, bufferStart);
  }
}

// The pass reads the file: a change still in the view window goes there
// first (the user agreeing), though a quiet host moves no view.
TEST(DiagnosisHost, WindowChangesReachTheFileBeforeThePass) {
  TestProgram t;
  t.Put("T.DBF", Goods(4).Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  t.p.view.At(98 + 14 + 9) = 'x';  // the first byte of QTY in record 2
  t.p.SetState(BufferDirty);
  t.ui.confirmAnswers = {kConfirmYes};
  QuietHost none;
  EXPECT_EQ(FindFirstBadRecord(t.p, none), 2u);
  EXPECT_EQ(t.FileBytes("T.DBF")[98 + 14 + 9 - 1], 'x');
}

// The data stops at the cluster boundary inside record 9 of a floppy table;
// the one recovery file holds what followed. With -n the disk is read again
// first, and a disk that cannot be read matches nothing.
TEST(DiagnosisHost, ChkdskSearchMatchesOnlyADiskReadAgain) {
  TableBuilder table;
  table.Field("NAME", 'C', 20).Field("QTY", 'N', 29);  // header 97, records of 50
  for (int i = 0; i < 12; ++i) table.Row({"name" + std::to_string(i), std::to_string(i)});
  const std::vector<uint8_t> whole = table.Build();
  std::vector<uint8_t> rest(whole.begin() + 512, whole.end());
  rest.resize(512, 0);
  for (const int reread : {0, 128}) {
    SCOPED_TRACE(reread);
    testing_fat::FatImage image{testing_fat::Geometry::Floppy144()};
    image.AddFile("T.DBF", std::vector<uint8_t>(whole.begin(), whole.begin() + 512));
    image.AddFile("FILE0000.CHK", rest);
    testing_fat::FatProgram f(image.Bytes());
    testing_fat::OpenAfterDiskCheck(f.p, "T.DBF");
    ASSERT_EQ(f.p.shell.clusterSize, 512);
    RecordingHost host;
    host.rereadResult = reread;
    EXPECT_EQ(FindChkdskMatch(f.p, host), reread == 0 ? 1 : 0);
    EXPECT_EQ(host.rereads, 1);
  }
}

}  // namespace
}  // namespace vornhelm
