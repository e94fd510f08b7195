/*
 * Tests MemoExport end to end against in-memory memo tables. They cover exported text in file
 * order with soft returns and end marks converted, and refusal of names that resolve to the table
 * or memo file. They also cover replacing an existing output file, the error without a memo file,
 * and a short write reported as -1. Each run checks that the viewer is unfrozen afterwards.
 */
#include "memo/memo_export.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "dos/faulty_dos.h"
#include "testing/memo_table.h"

namespace vornhelm {
namespace {

// Reads a file the export created as text for direct comparison.
std::string Out(const TestProgram& t, const std::string& name) {
  const std::vector<uint8_t> bytes = t.FileBytes(name);
  return {bytes.begin(), bytes.end()};
}

TEST(MemoExport, WritesEveryTextInFileOrder) {
  // 0x8D becomes 0x0D and 0x1A a space, as the expected "line one\r\nline two\r\nend !" shows.
  const std::string soft = "line one\x8D\nline two\r\nend\x1A!";
  // 5000 bytes exceed the first chunk, so the remainder is read straight from the memo file.
  const std::string big(5000, 'B');
  std::string nearChunk(2045, 'n');  // the buffer holds it whole, beyond the first chunk
  // A marked last byte shows that the tail of the text arrives intact.
  nearChunk[2044] = 'Z';
  for (const MemoDialect dialect : {MemoDialect::kFoxPro, MemoDialect::kDbase4}) {
    // The empty memo adds nothing, and the walk still reaches "last".
    const BuiltMemoFile memo = BuildMemoFile(dialect, 64, {"first", soft, big, nearChunk, "", "last"});
    MemoTable m(VersionFor(dialect), memo.bytes, {MemoPointerText(memo.blocks[0])});
    ASSERT_EQ(m.Open(), 0);
    m.t.ui.inputAnswers = {"memo.txt"};
    EXPECT_EQ(MemoExport(m.t.p), 0);
    EXPECT_EQ(Out(m.t, "MEMO.TXT"), "first" + std::string("line one\r\nline two\r\nend !") + big + nearChunk + "last");
    EXPECT_EQ(m.t.ui.Dialogs().back(), "box: Done");
    EXPECT_FALSE(m.t.p.State(ViewerFrozen));
    // Exporting leaves the memo file exactly as built.
    EXPECT_EQ(m.t.FileBytes(dialect == MemoDialect::kFoxPro ? "T.FPT" : "T.DBT"), memo.bytes);
  }
  // dBASE III blocks carry no header, so every block is a possible start and the texts are found
  // without signatures.
  const BuiltMemoFile db3 = BuildMemoFile(MemoDialect::kDbase3, 512, {"one\r\n", std::string(1200, 'w'), "x"});
  MemoTable m(0x83, db3.bytes, {MemoPointerText(1)});
  ASSERT_EQ(m.Open(), 0);
  // A name with a drive and directory is used as given, not joined to the working directory.
  m.t.ui.inputAnswers = {"C:\\DB3.TXT"};
  EXPECT_EQ(MemoExport(m.t.p), 0);
  EXPECT_EQ(Out(m.t, "DB3.TXT"), "one\r\n" + std::string(1200, 'w') + "x");
}

TEST(MemoExport, RefusesTheFilesItWorksOn) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"text"});
  MemoTable m(0xF5, memo.bytes, {MemoPointerText(8)});
  ASSERT_EQ(m.Open(), 0);
  const std::vector<uint8_t> table = m.t.FileBytes("T.DBF");
  // The memo file by bare name and by full path, then the table, are each refused; the escape ends
  // the prompt.
  m.t.ui.inputAnswers = {"t.fpt", "C:\\T.FPT", "t.dbf", "\x1b"};
  EXPECT_EQ(MemoExport(m.t.p), 0);
  const std::string same = "box: Output file cannot be the same as input file.";
  std::vector<std::string> boxes;
  for (const std::string& d : m.t.ui.Dialogs())
    if (d.rfind("box:", 0) == 0) boxes.push_back(d);
  EXPECT_EQ(boxes, (std::vector<std::string>{same, same, same}));
  // The refusals leave table and memo file untouched.
  EXPECT_EQ(m.t.FileBytes("T.DBF"), table);
  EXPECT_EQ(m.t.FileBytes("T.FPT"), memo.bytes);
  EXPECT_FALSE(m.t.p.State(ViewerFrozen));

  // An existing file: Yes replaces it.
  m.t.Put("OLD.TXT", std::vector<uint8_t>(100, 'o'));
  m.t.ui.inputAnswers = {"OLD.TXT"};
  EXPECT_EQ(MemoExport(m.t.p), 0);
  EXPECT_EQ(Out(m.t, "OLD.TXT"), "text");

  CloseDataFile(m.t.p);
  m.t.p.ClearState(MemoOpen);
  m.t.ui.log.clear();
  // Without MemoOpen the export refuses before asking for a name, so the error box is the only
  // dialog.
  EXPECT_EQ(MemoExport(m.t.p), -1);
  EXPECT_EQ(m.t.ui.Dialogs(),
            std::vector<std::string>{"box: Memo file invalid or unreadable, operation not possible."});
}

TEST(MemoExport, ShortWriteIsReported) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"one", "two"});
  MemoTable m(0xF5, memo.bytes, {MemoPointerText(8)});
  FaultyDos faulty(m.t.dos);
  Program p(faulty, m.t.ui);
  ReadyForMemoTable(p);
  ASSERT_EQ(OpenDataFile(p), 0);
  // The write of the second memo stores one byte only, which gives "onet" below.
  faulty.ShortWriteNth(faulty.Calls(FaultyDos::Call::kWrite) + 2, 1);  // the second memo
  m.t.ui.inputAnswers = {"OUT.TXT"};
  EXPECT_EQ(MemoExport(p), -1);
  EXPECT_EQ(m.t.ui.Dialogs().back(), "box: Error writing output file, disk may be full");
  EXPECT_FALSE(p.State(ViewerFrozen));
  EXPECT_EQ(Out(m.t, "OUT.TXT"), "onet");
  CloseDataFile(p);
}

}  // namespace
}  // namespace vornhelm
