/*
 * Tests memo header repair along three paths: the diagnosis report's recommended repair run by
 * Enter, the MemoRepair dialog over each memo dialect, and RepairMemoHeader itself under injected
 * DOS faults. Each test builds a memo file in memory and damages its header, usually by zeroing
 * the next-free word in bytes 0-3. It then opens the file beside a table, runs the repair and
 * reads the file back after CloseDataFile. The checks require every byte after the header words to
 * stay unchanged.
 */
#include "memo/memo_repair.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/diagnosis_host.h"
#include "dos/faulty_dos.h"
#include "memo/memo_layout.h"
#include "screens/recommended_repair.h"
#include "testing/memo_table.h"

namespace vornhelm {
namespace {

// The dialog log records each message box as "box: " followed by its text. This is the text of a
// successful repair.
const std::string kDone = "box: Memo repair completed sucessfully.";

TEST(MemoRepair, DamagedHeaderAloneIsRecommendedAndRepairedByEnter) {
  BuiltMemoFile memo = BuildMemoFile(MemoDialect::kDbase3, 512, {"one", std::string(700, 'x')});
  // Zeroing the next-free word is the only damage. The diagnosis must flag MemoDamaged and
  // recommend repair code 34 (kRepairMemo) instead of reporting nothing to do.
  memo.bytes[0] = memo.bytes[1] = memo.bytes[2] = memo.bytes[3] = 0;
  MemoTable m(0x83, memo.bytes, {MemoPointerText(1), MemoPointerText(2)});
  ASSERT_EQ(m.Open(), 0);
  Program& p = m.t.p;
  ASSERT_TRUE(p.Damage(MemoDamaged));
  m.t.ui.keys = {kKeyEnter};
  QuietHost noViewer;
  ASSERT_EQ(ShowDiagnosisReport(p, noViewer, 2, ReportMode::kFull), 1);
  EXPECT_EQ(p.RepairCode, 34);
  const std::vector<std::string>& report = m.t.ui.lastWindow;
  EXPECT_NE(std::find(report.begin(), report.end(), " Recommended repair:  Memo file repair"), report.end());
  EXPECT_NE(std::find(report.begin(), report.end(), " Press Enter to execute repair or ESC to cancel."), report.end());
  EXPECT_EQ(std::find(report.begin(), report.end(), " No repairs necessary, press Enter to close window"),
            report.end());

  m.t.ui.log.clear();
  ExecuteRepair(p, m.t.shell, p.RepairCode);
  EXPECT_EQ(m.t.ui.Dialogs(), std::vector<std::string>{kDone});
  EXPECT_FALSE(p.Damage(MemoDamaged));
  CloseDataFile(p);
  const std::vector<uint8_t> after = m.t.FileBytes("T.DBT");
  EXPECT_EQ(Le32(after.data()), 4u);  // 512 + 512 + 702 bytes: blocks 0 to 3
  // Every byte after the next-free word matches the original, so no pointer or block was
  // rewritten.
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 4, after.end()), std::vector<uint8_t>(memo.bytes.begin() + 4, memo.bytes.end()));
}

TEST(MemoRepair, HeaderFieldsByDialect) {
  struct Case {
    MemoDialect dialect;
    uint16_t blockSize;
    bool zeroBlockSize;
    uint16_t writtenBlockSize;
  } cases[] = {
      // dBASE IV whose last block is partial: the next memo must not land in it.
      {MemoDialect::kDbase4, 512, false, 512},
      {MemoDialect::kDbase4, 1024, false, 1024},
      {MemoDialect::kFoxPro, 64, false, 64},
      {MemoDialect::kFoxPro, 64, true, 64},
      {MemoDialect::kDbase4, 512, true, 512},
  };
  for (const Case& c : cases) {
    BuiltMemoFile memo = BuildMemoFile(c.dialect, c.blockSize, {"abc", std::string(600, 'y')});
    const uint32_t size = static_cast<uint32_t>(memo.bytes.size());
    std::fill(memo.bytes.begin(), memo.bytes.begin() + 4, 0);
    // Both bytes 6-7 and 20-21 are cleared, so whichever place the dialect keeps its block size in
    // says 0. MemoRepair then shows a notice and writes the default: 64 for FoxPro and 512 for
    // dBASE IV, as writtenBlockSize expects.
    if (c.zeroBlockSize) memo.bytes[6] = memo.bytes[7] = memo.bytes[20] = memo.bytes[21] = 0;
    MemoTable m(VersionFor(c.dialect), memo.bytes, {MemoPointerText(memo.blocks[0])});
    ASSERT_EQ(m.Open(), 0);
    EXPECT_EQ(MemoRepair(m.t.p), 0);
    const std::vector<std::string> dialogs = m.t.ui.Dialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back(), kDone);
    EXPECT_EQ(dialogs.size() > 1, c.zeroBlockSize) << "the notice comes only for a zero block size";
    CloseDataFile(m.t.p);
    const std::vector<uint8_t> after = m.t.FileBytes(c.dialect == MemoDialect::kFoxPro ? "T.FPT" : "T.DBT");
    ASSERT_EQ(after.size(), size);
    // FoxPro keeps its header words big-endian, hence Be32/Be16 here against Le32/Le16 for dBASE.
    if (c.dialect == MemoDialect::kFoxPro) {
      EXPECT_EQ(Be32(after.data()), size / 64 + 1);
      EXPECT_EQ(Be16(&after[6]), c.writtenBlockSize);
    } else {
      // Behind the partial last block, which the builder leaves unpadded.
      EXPECT_EQ(Le32(after.data()), memo.nextFree) << c.blockSize;
      EXPECT_NE(size % c.blockSize, 0u);
      EXPECT_EQ(Le16(&after[20]), c.writtenBlockSize);
    }
  }
}

TEST(MemoRepair, RefusalsAndFailures) {
  // No memo field: the memo file beside the table is left alone.
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Version(0x83).Field("NAME", 'C', 4).Row({"abcd"}).Build());
  t.Put("T.DBT", BuildMemoFile(MemoDialect::kDbase3, 512, {"x"}).bytes);
  ASSERT_EQ(t.Open("T.DBF"), 0);
  EXPECT_EQ(MemoRepair(t.p), -1);
  EXPECT_EQ(t.ui.Dialogs(), std::vector<std::string>{"box: File does not contain a memo field."});

  // A memo file that is not open: nothing happens.
  TableBuilder table;
  table.Version(0x83).Field("NOTES", 'M', 10).Record(" " + MemoPointerText(0));
  TestProgram n;
  n.Put("T.DBF", table.Build());
  ASSERT_EQ(n.Open("T.DBF"), 0);
  // Setting memoFields by hand passes the no-memo-field check (-1). Since no memo file was put
  // beside the table, the not-open case answers.
  n.p.file.memoFields = {1};
  n.ui.log.clear();
  EXPECT_EQ(MemoRepair(n.p), 0);
  EXPECT_TRUE(n.ui.Dialogs().empty());
}

TEST(MemoRepair, OutputCopyCarriesItsOwnMemoFileAndTheInputStaysUntouched) {
  BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"alpha", "beta"});
  std::fill(memo.bytes.begin(), memo.bytes.begin() + 4, 0);
  MemoTable m(0xF5, memo.bytes, {MemoPointerText(memo.blocks[0]), MemoPointerText(memo.blocks[1])});
  Program& p = m.t.p;
  // With an output path and OutputCopy, the open works on a copy, and the memo file follows the
  // output name.
  p.shell.outputPath = "C:\\OUT.DBF";
  p.SetState(OutputCopy);
  ASSERT_EQ(m.Open(), 0);
  EXPECT_EQ(p.memo.path, "C:\\OUT.FPT");
  // A later load in open mode (the diagnosis makes one) stays on the copy.
  LoadHeader(p, LoadMode::kOpen);
  EXPECT_EQ(p.memo.path, "C:\\OUT.FPT");
  EXPECT_EQ(MemoRepair(p), 0);
  // An operation that closes and reopens the file goes on in both copies.
  CloseDataFileKeepingCopy(p);
  ASSERT_EQ(OpenDataFile(p), 0);
  EXPECT_EQ(p.memo.path, "C:\\OUT.FPT");
  EXPECT_FALSE(p.Damage(MemoDamaged));
  CloseDataFile(p);
  // The input memo file stays byte-identical; only the copy receives the mended next-free word.
  EXPECT_EQ(m.t.FileBytes("T.FPT"), memo.bytes);
  const std::vector<uint8_t> copy = m.t.FileBytes("OUT.FPT");
  ASSERT_EQ(copy.size(), memo.bytes.size());
  EXPECT_EQ(Be32(copy.data()), memo.bytes.size() / 64 + 1);
  EXPECT_EQ(std::vector<uint8_t>(copy.begin() + 4, copy.end()),
            std::vector<uint8_t>(memo.bytes.begin() + 4, memo.bytes.end()));
}

TEST(MemoRepair, SaysWhichPointersTheHeaderCannotMend) {
  // The memo file lost its second memo: the header is mended, the pointer to it is not.
  BuiltMemoFile memo = BuildMemoFile(MemoDialect::kDbase3, 512, {"one", "two"});
  // Cutting the file to 1024 bytes keeps only the header block and the first memo's block, so the
  // second pointer now lies past the end. Clearing byte 0 damages the next-free word.
  memo.bytes.resize(1024);
  memo.bytes[0] = 0;
  MemoTable m(0x83, memo.bytes, {MemoPointerText(memo.blocks[0]), MemoPointerText(memo.blocks[1])});
  ASSERT_EQ(m.Open(), 0);
  m.t.ui.log.clear();
  EXPECT_EQ(MemoRepair(m.t.p), 0);
  // The repair mends only the header, so a second box counts the pointers still bad and points to
  // the pointer scan.
  EXPECT_EQ(m.t.ui.Dialogs(),
            (std::vector<std::string>{kDone, "box: 1 memo pointer(s) still point past the end of the memo file or at no "
                                             "memo.\nMemo / Memo pointer scan lists them in MEMOSCAN.TXT."}));
}

TEST(MemoRepair, AFailingSeekReadOrWriteOfTheHeaderSaysWhichAndChangesNothing) {
  BuiltMemoFile memo = BuildMemoFile(MemoDialect::kDbase3, 512, {"one"});
  std::fill(memo.bytes.begin(), memo.bytes.begin() + 4, 0);
  struct Case {
    FaultyDos::Call call;
    int code;
    const char* text;
  } cases[] = {
      {FaultyDos::Call::kSeek, -1, "DISK ERROR: Memo File Seek Error, Run Diagnosis on file."},
      {FaultyDos::Call::kRead, -10, "ERROR: Cannot read memo header in file."},
      {FaultyDos::Call::kWrite, -10, "ERROR: Cannot write memo header in file."},
  };
  for (const Case& c : cases) {
    MemoTable m(0x83, memo.bytes, {MemoPointerText(1)});
    FaultyDos faulty(m.t.dos);
    Program p(faulty, m.t.ui);
    ReadyForMemoTable(p);
    ASSERT_EQ(OpenDataFile(p), 0);
    ASSERT_TRUE(p.Damage(MemoDamaged));
    // Passing Calls(c.call) + 1 fails the next call of that kind. Calls already made during setup
    // succeed, and the first seek, read or write made by the repair fails.
    faulty.FailNth(c.call, faulty.Calls(c.call) + 1, kDosSectorNotFound);
    const Outcome done = RepairMemoHeader(p, {});
    // Each failure gives the header's code (-1 for a seek, -10 for a read or write) and keeps the
    // DOS error. MemoDamaged stays set and the file is left as it was.
    EXPECT_EQ(done.code, c.code) << c.text;
    EXPECT_EQ(done.text, c.text);
    EXPECT_EQ(done.dosError, kDosSectorNotFound) << c.text;
    EXPECT_TRUE(p.Damage(MemoDamaged)) << c.text;
    CloseDataFile(p);
    EXPECT_EQ(m.t.FileBytes("T.DBT"), memo.bytes) << c.text;
  }
}

}  // namespace
}  // namespace vornhelm
