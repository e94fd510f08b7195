/*
 * Tests opening and closing a data file through TestProgram, which pairs an in-memory drive (Put,
 * FileBytes) and a recording ui with the Program p. The cases cover a file too small to hold a
 * header, a missing input, an output path that cannot be created, output copies, a DOS layer that
 * writes short, memo file lookup, a damaged header, and the state that a close leaves behind.
 * Several tests open, close and open again on one TestProgram, so the state left after a close
 * must let the same file open again.
 */
#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "dos/faulty_dos.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

TEST(OpenDataFile, TooSmallFileLeavesNoHeader) {
  TestProgram t;
  // Twenty bytes are fewer than a header record holds, so the open must end with only the dialog
  // and no header loaded.
  t.Put("T.DBF", std::vector<uint8_t>(20, 0x03));
  EXPECT_EQ(t.Open("T.DBF"), 0);
  EXPECT_EQ(t.ui.Dialogs(), std::vector<std::string>{"box: Unable to read header. File too small to salvage."});
  // Not even entry 0, the delete-flag descriptor that a parsed header always gets, is filled in.
  EXPECT_TRUE(t.p.file.fields.Empty(0));
  EXPECT_FALSE(t.p.State(RecordBuffersReady));
}

TEST(OpenDataFile, MissingInputAndUncreatableOutput) {
  TestProgram t;
  EXPECT_EQ(t.Open("NONE.DBF"), kInputNotFound);
  EXPECT_EQ(t.ui.Dialogs().back(), "box #40");
  t.Put("T.DBF", TableBuilder().Field("A", 'C', 1).Build());
  t.p.SetState(OutputCopy);
  // The folder does not exist, so the output copy cannot be opened and the open fails with
  // kCannotOpen.
  t.p.shell.outputPath = "C:\\NODIR\\OUT.DBF";
  EXPECT_EQ(t.Open("T.DBF"), kCannotOpen);
  EXPECT_EQ(t.ui.Dialogs().back(), "box #42");
  // The failed output leaves the input closed as well.
  EXPECT_FALSE(t.p.State(InputOpen));
}

TEST(OpenDataFile, OutputCopyLeavesTheInputUntouched) {
  TestProgram t;
  auto file = TableBuilder().Field("A", 'C', 1).Row({"x"}).Build();
  file.resize(70000, 'z');  // more than two copy pieces
  t.Put("T.DBF", file);
  t.p.SetState(OutputCopy);
  t.p.shell.outputPath = "C:\\OUT.DBF";
  ASSERT_EQ(t.Open("T.DBF"), 0);
  // The output must match the input byte for byte, including the 'z' padding behind the records.
  EXPECT_EQ(t.FileBytes("OUT.DBF"), file);
  EXPECT_EQ(t.p.file.fileSize, 70000u);
  t.p.file.workingHeader.recordCount = 3;
  t.p.SetState(HeaderDirty);
  CloseDataFile(t.p);  // no question: the output copy is not the input
  EXPECT_EQ(t.FileBytes("T.DBF"), file);
  // Byte 4 is the low byte of the header's record count, so the count 3 written at close shows up
  // here.
  EXPECT_EQ(t.FileBytes("OUT.DBF")[4], 3);
  EXPECT_EQ(t.ui.Dialogs(), std::vector<std::string>{});
}

TEST(OpenDataFile, AShortCopyLeavesNoFileAndTheInputToWorkOn) {
  TestProgram t;
  t.Put("T.DBF", std::vector<uint8_t>(60000, 'a'));
  FaultyDos faulty(t.dos);
  // p is built over faulty, which wraps t.dos, so only p's DOS calls meet the armed fault while
  // t's drive still lists what is left.
  Program p(faulty, t.ui);
  p.shell = t.p.shell;
  p.shell.inputFileName = "T.DBF";
  p.shell.outputPath = "C:\\OUT.DBF";
  p.SetState(OutputCopy);
  faulty.ShortWriteNth(2, 100);
  EXPECT_EQ(OpenDataFile(p), kCannotOpen);
  EXPECT_EQ(t.ui.Dialogs().back(), "box #35");
  std::vector<FoundFile> left;
  ASSERT_EQ(t.drive->List({}, left), kDosOk);
  ASSERT_EQ(left.size(), 1u);  // neither the output name nor a temporary one
  EXPECT_EQ(left[0].name, "T.DBF");
  EXPECT_FALSE(p.State(OutputCopy));
  EXPECT_FALSE(p.State(InputOpen));
  // The next open works on the input itself.
  ASSERT_EQ(OpenDataFile(p), 0);
  // With OutputCopy cleared by the failed copy, the work handle is the input's own handle.
  EXPECT_EQ(p.file.workHandle, p.file.inputHandle);
}

TEST(LoadHeader, MemoFileLookup) {
  const auto withMemo = TableBuilder().Version(0x83).Field("NOTE", 'M', 10).Row({"1"}).Build();
  {
    TestProgram t;
    t.Put("T.DBF", withMemo);
    ASSERT_EQ(t.Open("T.DBF"), 0);
    EXPECT_TRUE(t.p.Damage(NoMemoFile));
    EXPECT_TRUE(t.p.State(HeaderValid));
    EXPECT_TRUE(t.p.file.memoFields.empty());
  }
  {
    TestProgram t;
    t.Put("T.DBF", withMemo);
    std::vector<uint8_t> memo(1024, 0);
    memo[0] = 2;  // next free block 2: one data block of 512 bytes
    t.Put("t.dbt", memo);
    ASSERT_EQ(t.Open("T.DBF"), 0);
    EXPECT_TRUE(t.p.State(MemoOpen));
    EXPECT_FALSE(t.p.Damage(MemoDamaged | NoMemoFile));
    // Entry 0 is the delete flag, so the one memo field NOTE is entry 1.
    EXPECT_EQ(t.p.file.memoFields, std::vector<int>{1});
    memo[0] = 4;  // points two blocks past the end
    t.Put("t.dbt", memo);
    // The memo file's header is read again only after a close and a fresh open.
    CloseDataFile(t.p);
    ASSERT_EQ(t.Open("T.DBF"), 0);
    EXPECT_TRUE(t.p.Damage(MemoDamaged));
  }
  {
    TestProgram t;  // no memo bit: no memo file is looked for
    t.Put("T.DBF", TableBuilder().Field("NOTE", 'M', 10).Row({"1"}).Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    EXPECT_TRUE(t.p.Damage(MemoFlagMissing));
    EXPECT_FALSE(t.p.Damage(NoMemoFile));
  }
}

TEST(LoadHeader, FoxProMemoWithBlockSizeZeroIsDamaged) {
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Version(0xF5).Field("NOTE", 'M', 10).Row({"8"}).Build());
  t.Put("T.FPT", std::vector<uint8_t>(512, 0));
  ASSERT_EQ(t.Open("T.DBF"), 0);
  EXPECT_TRUE(t.p.Damage(MemoDamaged));
  // The memo pointer of the row, "8", is still read even though the memo file is damaged.
  EXPECT_EQ(t.p.memo.currentBlock, 8);
}

TEST(LoadHeader, DamagedHeaderLeavesNoDescriptors) {
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Field("A", 'Q', 3).Row({"x"}).Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  EXPECT_FALSE(t.p.State(HeaderValid | RecordBuffersReady));
  // Every entry of the field table is checked, not only those up to the field count.
  for (size_t i = 0; i < kFieldTableSize; ++i) ASSERT_TRUE(t.p.file.fields.Empty(i));
  EXPECT_EQ(t.ui.log.front(), "status: error(s) in header");
}

TEST(CloseDataFile, ReturnsToNoFile) {
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Field("A", 'C', 1).Row({"x"}).Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  EXPECT_TRUE(t.p.State(InputOpen | HeaderValid | RecordBuffersReady | BufferLoaded));
  // One C(1) field gives a record length of 2 (delete flag plus 1), and the buffer holds the
  // record length plus 1, so 3.
  EXPECT_EQ(t.p.file.recordBuffer.size(), 3u);
  t.p.RepairCode = kRepairRecords;
  t.p.SetState(DiskChecked);
  CloseDataFile(t.p);
  // DiskChecked survives the close and ViewerFrozen is set, while every other state flag is
  // cleared.
  EXPECT_EQ(t.p.StateFlags, DiskChecked | ViewerFrozen);
  EXPECT_EQ(t.p.file.fieldCount, -1);
  EXPECT_EQ(t.p.file.fileKind, kKindNone);
  EXPECT_EQ(t.p.RepairCode, 0);
  EXPECT_EQ(t.p.DamageFlags, 0u);
  EXPECT_EQ(t.p.shell.inputFileName, "T.DBF");
  EXPECT_EQ(t.Open("T.DBF"), 0);  // the same file opens again
}

}  // namespace
}  // namespace vornhelm
