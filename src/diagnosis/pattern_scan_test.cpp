/*
 * Runs PatternScan end to end on small tables built in memory. Scanned puts the table in a
 * TestProgram, opens it, queues the confirm answers and keys, and runs the scan in its
 * constructor. The tests then check the result window, the questions asked and the bytes the file
 * holds afterwards. Confirms picks the question texts out of the UI log.
 */
#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Builds `n` valid rows with a 6-byte NAME and a 3-byte QTY field.
TableBuilder Rows(int n) {
  TableBuilder t;
  t.Field("NAME", 'C', 6).Field("QTY", 'N', 3);
  for (int i = 0; i < n; ++i) t.Row({"r" + std::to_string(i), std::to_string(i)});
  return t;
}

struct Scanned {
  Scanned(std::vector<uint8_t> table, std::deque<int> answers, std::deque<int> keys = {}, int waiting = 0) {
    t.Put("T.DBF", std::move(table));
    EXPECT_EQ(t.Open("T.DBF"), 0);
    t.ui.confirmAnswers = std::move(answers);
    t.ui.keys = std::move(keys);
    t.ui.keysWaiting = waiting;
    t.ui.quietPolls = 1;  // typed once the scan has begun, not before
    t.ui.log.clear();
    PatternScan(t.p, t.viewer);
  }
  std::vector<std::string> Confirms() const {
    std::vector<std::string> out;
    for (const std::string& e : t.ui.log)
      if (e.rfind("slot -3: ", 0) == 0) out.push_back(e.substr(9));
    return out;
  }
  TestProgram t;
};

TEST(PatternScan, AllRecordsMatchUpToTheEndMark) {
  // Four valid rows followed by the builder's end mark: the scan stops at the mark, so one Yes
  // sets the count and no EOF question follows.
  Scanned s(Rows(4).Build(), {kConfirmYes});
  EXPECT_EQ(s.t.ui.lastWindow, (std::vector<std::string>{"Pattern match stopped at xBASE file EOF after record 4",
                                                         "The file is large enough to contain 4 records"}));
  EXPECT_EQ(s.Confirms(), std::vector<std::string>{" Shall the record count be set to 4 in the file header ?"});
  EXPECT_EQ(s.t.ui.log[0], "status: scanning, (ESC to abort)");
}

TEST(PatternScan, InvalidThirdRecordGetsTheEndMarkAfterTwoYes) {
  // The third row is built with '#' as an extra argument and fails the record test, so the scan
  // stops after two records and both questions are answered Yes.
  auto table = Rows(2).Row({"x", "1"}, '#').Row({"y", "2"}).Build();
  Scanned s(table, {kConfirmYes, kConfirmYes});
  EXPECT_EQ(s.t.ui.lastWindow[0], "Pattern match stopped at invalid record after record 2");
  EXPECT_EQ(s.Confirms(), (std::vector<std::string>{" Shall the record count be set to 2 in the file header ?",
                                                    " terminate file with EOF after record 2 ?"}));
  // The changes reach the file's bytes only once it is closed, as the comparison below needs.
  CloseDataFile(s.t.p);
  // Offset of the third record's first byte: 32 header bytes, two 32-byte field descriptors and a
  // terminator byte make 97, then two 10-byte records (flag, NAME 6, QTY 3) give 117.
  const size_t third = 32 + 64 + 1 + 2 * 10;
  table[third] = 0x1A;
  // The scan wrote the mark over the invalid record and set byte 4 of the header, the low byte of
  // the record count, to 2.
  table[4] = 2;
  EXPECT_EQ(s.t.FileBytes("T.DBF"), table);
}

TEST(PatternScan, MatchingToThePhysicalEndMarksTheBufferOnly) {
  // Without an end mark the walk runs to the physical end, so the EOF question is asked. The stop
  // is not at an invalid record, so no byte is written: only the dirty flags are set, and the file
  // stays as it was built.
  auto table = Rows(3).NoEofMark().Build();
  Scanned s(table, {kConfirmYes, kConfirmYes});
  EXPECT_EQ(s.t.ui.lastWindow[0], "Pattern match stopped at end of file after record 3");
  EXPECT_TRUE(s.t.p.State(BufferDirty | HeaderDirty));
  EXPECT_EQ(s.t.FileBytes("T.DBF"), table);
}

TEST(PatternScan, CountsRecordsWhateverTheHeaderSays) {
  // The header claims zero records, yet the walk counts all 10; answering No leaves the header as
  // it was.
  Scanned s(Rows(10).RecordCount(0).Build(), {kConfirmNo});
  EXPECT_EQ(s.t.ui.lastWindow[0], "Pattern match stopped at xBASE file EOF after record 10");
  EXPECT_EQ(s.t.p.file.workingHeader.recordCount, 0u);
  EXPECT_FALSE(s.t.p.State(HeaderDirty));
}

TEST(PatternScan, FoxProEndMark) {
  Scanned s(Rows(2).Version(0xF5).Build(), {kConfirmNo});
  EXPECT_EQ(s.t.ui.lastWindow[0], "Pattern match stopped at foxpro file EOF after record 2");
}

TEST(PatternScan, AFileEndingInsideItsHeaderHoldsNoRecords) {
  auto table = Rows(3).TwoByteTerminator().Build();
  // Cut one byte short of its header, the file fits no record, and the result window says 0.
  table.resize(Rows(3).TwoByteTerminator().ComputedHeaderLength() - 1u);
  Scanned s(table, {kConfirmNo});
  EXPECT_EQ(s.t.ui.lastWindow.at(1), "The file is large enough to contain 0 records");
}

TEST(PatternScan, EscapeChangesNothing) {
  // The keyboard is looked at between the chunks of the walk, not per
  // record: the table spans more than one chunk.
  TableBuilder rows;
  rows.Field("NAME", 'C', 6).Field("QTY", 'N', 3);
  // Taking i % 1000 keeps each QTY within its three digits.
  for (int i = 0; i < 60000; ++i) rows.Row({"r", std::to_string(i % 1000)});
  Scanned s(rows.Build(), {}, {kKeyEscape}, 1);
  // An escaped scan opens no result window, asks nothing and sets no dirty flag.
  EXPECT_TRUE(s.t.ui.lastWindow.empty());
  EXPECT_TRUE(s.Confirms().empty());
  EXPECT_FALSE(s.t.p.State(HeaderDirty | BufferDirty));
}

}  // namespace
}  // namespace vornhelm
