/*
 * Tests MemoPointerScan by reading MEMOSCAN.TXT back and comparing it with the heading plus one
 * line per bad pointer. The first test holds one pointer of each kind in a FoxPro table and checks
 * that neither file changes. The second uses a dBase III table with two memo fields, then an Esc
 * during the walk and a no at the question. The last test covers the refusals.
 */
#include "screens/memo_pointer_scan.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "memo/memo_scan.h"
#include "testing/memo_table.h"

namespace vornhelm {
namespace {

std::string Report(const TestProgram& t) {
  const std::vector<uint8_t> bytes = t.FileBytes("MEMOSCAN.TXT");
  return {bytes.begin(), bytes.end()};
}

// Takes ProblemLine's record and field prefix (built with kNone) and appends the expected problem
// text and CRLF.
std::string Line(uint32_t record, const char* field, const char* problem) {
  return ProblemLine(record, field, PointerProblem::kNone) + problem + "\r\n";
}

TEST(MemoPointerScan, ListsExactlyTheBadPointers) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"one", std::string(200, 't'), "three"});
  // One block past the end of the memo file, counted in 64-byte blocks.
  const uint32_t beyond = uint32_t(memo.bytes.size() / 64 + 1);
  // Record 1 and record 8 are sound and the blank pointer of record 5 is not listed. Records 2, 3,
  // 4, 6 and 7 give the five report lines below, in that order.
  MemoTable m(0xF5, memo.bytes,
              {MemoPointerText(memo.blocks[0]), MemoPointerText(beyond), "    12A   ", MemoPointerText(5),
               MemoPointerText(0), MemoPointerText(memo.blocks[1] + 1), "1234      ", MemoPointerText(memo.blocks[2])});
  ASSERT_EQ(m.Open(), 0);
  const std::vector<uint8_t> table = m.t.FileBytes("T.DBF");
  // The state bits and an arbitrary position are saved so the test can check that the mode bits
  // are restored and the viewer is set back to the first record.
  const uint32_t state = m.t.p.StateFlags;
  m.t.p.view.position = 77;
  MemoPointerScan(m.t.p);
  EXPECT_EQ(Report(m.t), ScanReportHeading("T.DBF") +
                             Line(2, "NOTES", "Pointer points beyond end of memo file") +
                             Line(3, "NOTES", "Pointer contains an illegal character") +
                             Line(4, "NOTES", "Pointer contains an illegal value") +
                             Line(6, "NOTES", "Pointer defines an illegal block location") +
                             Line(7, "NOTES", "Pointer digits contain an intervening space"));
  EXPECT_EQ(m.t.ui.lastWindow[0], "Errors have been found in one or more memo field pointers.");
  EXPECT_EQ(m.t.p.StateFlags & ViewModeBits, state & ViewModeBits);
  EXPECT_EQ(m.t.p.view.position, m.t.p.file.workingHeader.headerLength + 1u);
  // The scan only reads: both files are byte for byte as they were.
  CloseDataFile(m.t.p);
  EXPECT_EQ(m.t.FileBytes("T.DBF"), table);
  EXPECT_EQ(m.t.FileBytes("T.FPT"), memo.bytes);
}

TEST(MemoPointerScan, SoundTableTwoFieldsAndTheWaysOut) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kDbase3, 512, {"a", "b"});
  TableBuilder table;
  table.Version(0x83).Field("FIRST", 'M', 10).Field("SECOND", 'M', 10);
  table.Record(" " + MemoPointerText(1) + MemoPointerText(2));
  // Record 2 points at block 9 of a two-memo file and has a letter in its second pointer, giving
  // one line for each field.
  table.Record(" " + MemoPointerText(9) + "  x       ");
  TestProgram t;
  t.Put("T.DBF", table.Build());
  t.Put("T.DBT", memo.bytes);
  ASSERT_EQ(t.Open("T.DBF"), 0);
  MemoPointerScan(t.p);
  EXPECT_EQ(Report(t), ScanReportHeading("T.DBF") + Line(2, "FIRST", "Pointer points beyond end of memo file") +
                           Line(2, "SECOND", "Pointer contains an illegal character"));

  // Esc during the walk: what was found so far stays, with the closing line.
  t.ui.keys = {kKeyEscape};
  t.ui.keysWaiting = 1;
  t.ui.log.clear();
  MemoPointerScan(t.p);
  EXPECT_EQ(Report(t), ScanReportHeading("T.DBF") + "    No problems found.\r\n");
  const std::vector<std::string> dialogs = t.ui.Dialogs();
  EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "box: User abort requested"), dialogs.end());

  // No at the question: nothing is written.
  t.Put("MEMOSCAN.TXT", {});
  t.ui.confirmAnswers = {kConfirmNo};
  MemoPointerScan(t.p);
  EXPECT_TRUE(t.FileBytes("MEMOSCAN.TXT").empty());
}

TEST(MemoPointerScan, Refusals) {
  TestProgram t;
  // A version 0x03 table with no memo field is refused before any report is made.
  t.Put("T.DBF", TableBuilder().Version(0x03).Field("NAME", 'C', 4).Row({"abcd"}).Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  MemoPointerScan(t.p);
  const std::vector<std::string> dialogs = t.ui.Dialogs();
  EXPECT_NE(std::find(dialogs.begin(), dialogs.end(),
                      "box: The header indicates that the input file does not contain memos"),
            dialogs.end());
  EXPECT_FALSE(t.Exists("MEMOSCAN.TXT"));

  std::vector<uint8_t> memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"x"}).bytes;
  // With two bytes of the memo file's header zeroed, the scan writes no report.
  memo[6] = memo[7] = 0;
  MemoTable z(0xF5, memo, {MemoPointerText(8)});
  ASSERT_EQ(z.Open(), 0);
  MemoPointerScan(z.t.p);
  EXPECT_FALSE(z.t.Exists("MEMOSCAN.TXT"));
}

}  // namespace
}  // namespace vornhelm
