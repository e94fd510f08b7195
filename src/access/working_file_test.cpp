/*
 * Tests WorkingFile on TestProgram files filled with a counting pattern. Compaction is tried at
 * the start, in the middle, up to the end and with zero length. Reads of an output copy must
 * overlay a dirty window, and a window on the input must refuse to flush. FaultyDos write failures
 * must come back as errors without shrinking the file.
 */
#include "access/working_file.h"

#include <gtest/gtest.h>

#include <numeric>

#include "dos/faulty_dos.h"
#include "program/program.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Bytes 0, 1, ..., 250, 0, 1, ... so that every moved byte shows where it came from.
std::vector<uint8_t> Counting(size_t size) {
  std::vector<uint8_t> bytes(size);
  // Byte i holds i mod 251; for example offset 28771 holds 157 and offset 251 holds 0.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  return bytes;
}

TEST(WorkingFile, CompactRemovesTheRangeAndMovesTheRestDown) {
  struct Case {
    const char* what;
    uint32_t size, at, length;
  } cases[] = {
      {"at the start", 1000, 0, 10},
      {"in the middle, the rest longer than one move", 70000, 100, 333},
      {"up to the end", 5000, 4000, 1000},
      {"nothing", 300, 10, 0},
  };
  for (const Case& c : cases) {
    TestProgram t;
    const std::vector<uint8_t> before = Counting(c.size);
    t.Put("T.DBF", before);
    ASSERT_EQ(t.Open("T.DBF"), 0) << c.what;
    EXPECT_TRUE(WorkingFile(t.p).Compact(c.at, c.length).ok()) << c.what;
    std::vector<uint8_t> expected = before;
    // The expected file is the original with [at, at + length) erased, and the recorded size must
    // drop by length.
    expected.erase(expected.begin() + c.at, expected.begin() + c.at + c.length);
    EXPECT_EQ(t.FileBytes("T.DBF"), expected) << c.what;
    EXPECT_EQ(t.p.file.fileSize, c.size - c.length) << c.what;
  }
}

TEST(WorkingFile, ReadsOfTheCopySeeTheWindowsUnsavedChanges) {
  TestProgram t;
  t.Put("T.DBF", Counting(40000));
  t.p.SetState(OutputCopy);
  t.p.shell.outputPath = "C:\\OUT.DBF";
  ASSERT_EQ(t.Open("T.DBF"), 0);
  WorkingFile file(t.p);
  ASSERT_TRUE(file.LoadWindow(101).ok());  // offsets 100 .. 28771
  t.p.view.At(101) = 0xEE;                 // offset 100
  t.p.view.At(28772) = 0xEF;               // offset 28771, the window's last byte
  t.p.SetState(BufferDirty);

  std::vector<uint8_t> read(4);
  // Offsets 98 to 101: 98 and 99 come from the file, 100 from the window's 0xEE, 101 from the
  // window's unchanged byte.
  ASSERT_EQ(file.Read(98, read).count, 4u);  // across the window's start
  EXPECT_EQ(read, (std::vector<uint8_t>{98, 99, 0xEE, 101 % 251}));
  ASSERT_EQ(file.Read(28770, read).count, 4u);  // across its end
  EXPECT_EQ(read, (std::vector<uint8_t>{28770 % 251, 0xEF, 28772 % 251, 28773 % 251}));
  ASSERT_TRUE(file.Read(98, read, Stream::kInput).ok());  // the input is only the file
  EXPECT_EQ(read[2], 100);

  // Flushed, the changes are in the copy and nowhere else.
  EXPECT_TRUE(file.Flush().ok());
  EXPECT_FALSE(t.p.State(BufferDirty));
  EXPECT_EQ(t.FileBytes("OUT.DBF")[100], 0xEE);
  EXPECT_EQ(t.FileBytes("OUT.DBF")[28771], 0xEF);
  EXPECT_EQ(t.FileBytes("T.DBF"), Counting(40000));
}

TEST(WorkingFile, AWindowOnTheInputIsNeverWrittenBack) {
  TestProgram t;
  t.Put("T.DBF", Counting(500));
  t.p.SetState(OutputCopy);
  t.p.shell.outputPath = "C:\\OUT.DBF";
  ASSERT_EQ(t.Open("T.DBF"), 0);
  WorkingFile file(t.p);
  file.ShowInputInWindow(true);
  ASSERT_TRUE(file.LoadWindow(1).ok());
  t.p.view.At(1) = 0xEE;
  t.p.SetState(BufferDirty);
  // The window shows the input, so Flush reports access denied and neither file changes.
  EXPECT_FALSE(file.Flush().ok());
  file.ShowInputInWindow(false);
  EXPECT_EQ(t.FileBytes("T.DBF"), Counting(500));
  // The copy still holds what opening made of the input, unchanged by the edit.
  EXPECT_EQ(t.FileBytes("OUT.DBF"), Counting(500));
}

TEST(WorkingFile, FailedWritesAreReported) {
  TestProgram t;
  t.Put("T.DBF", Counting(100000));
  FaultyDos faulty(t.dos);
  Program p(faulty, t.ui);
  p.shell = t.p.shell;
  p.shell.inputFileName = "T.DBF";
  p.view.dataBuffer.assign(kDataBufferSize, 0);
  ASSERT_EQ(faulty.Open("T.DBF", OpenMode::kReadWrite, p.file.inputHandle), kDosOk);
  // The input serves as its own working copy, so Compact moves bytes inside T.DBF.
  p.file.workHandle = p.file.inputHandle;
  p.file.fileSize = 100000;
  WorkingFile file(p);

  // The next write comes back short, and Store turns that into a failed Write.
  faulty.ShortWriteNth(faulty.Calls(FaultyDos::Call::kWrite) + 1, 2);
  const std::vector<uint8_t> four{1, 2, 3, 4};
  EXPECT_FALSE(file.Write(10, four).ok());
  // A compaction whose second move fails leaves the size alone and cuts nothing.
  faulty.FailNth(FaultyDos::Call::kWrite, faulty.Calls(FaultyDos::Call::kWrite) + 2, kDosWriteFault);
  // The first move succeeds and the second fails, so Compact returns before its cut and the size
  // update.
  EXPECT_FALSE(file.Compact(0, 10).ok());
  EXPECT_EQ(p.file.fileSize, 100000u);
  EXPECT_EQ(t.FileBytes("T.DBF").size(), 100000u);
}

}  // namespace
}  // namespace vornhelm
