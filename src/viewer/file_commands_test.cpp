/*
 * Runs the three file commands against the test program's in-memory DOS and compares the files
 * left on disk with models built by editing the same byte vectors. Raw writes a patterned R.DBF,
 * opens it in the character view and wires the shell's output-file choice so that it marks OUT.DBF
 * as the output copy and opens it. Each test then sets answers for the dialogs, runs one command
 * and checks the bytes of the files, the dialog log, the cursor and the state bits. WriteBlock and
 * WriteFile work on R.DBF itself, while PasteFile must leave R.DBF untouched and carry on in
 * OUT.DBF.
 */
#include "dbf/data_file_access.h"
#include "viewer/file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dos/faulty_dos.h"
#include "testing/test_program.h"
#include "viewer/block_commands.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

// Byte i is i * seed mod 251, so every value lies in 0..250. With seed 7, byte 40 is 280 mod 251 =
// 29. The paste tests use seed 13, so the pasted bytes differ from the file around them.
std::vector<uint8_t> Pattern(size_t size, int seed = 7) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * seed % 251);
  return bytes;
}

struct Raw {
  // The output copy is chosen before Open when asked for, so the file opens with OutputCopy
  // already set, as in the "chosen before" paste case.
  explicit Raw(size_t size, bool outputCopy = false) : bytes(Pattern(size)) {
    t.Put("R.DBF", bytes);
    if (outputCopy) UseOutputCopy();
    EXPECT_EQ(t.Open("R.DBF"), 0);
    t.p.SetState(CharView | ViewerShown);
    // The shell's output-file choice: OUT.DBF beside the input.
    t.shell.chooseOutputFile = [this](int prompt) {
      // Each prompt the shell is asked with is recorded, so a test can tell whether PasteFile had
      // to ask for an output file or found one already chosen.
      prompts.push_back(prompt);
      // Returning 27 instead of opening a file leads PasteFile to return kPasteNoOutputFile, as
      // the cancelled case checks.
      if (cancelOutput) return 27;
      UseOutputCopy();
      return OpenDataFile(t.p);
    };
    // The log is cleared so that the tests see only the dialogs of the command under test, not
    // those of Open.
    t.ui.log.clear();
  }
  void UseOutputCopy() {
    t.p.SetState(OutputCopy);
    // FileBytes("OUT.DBF") in the tests reads the file at this path.
    t.p.shell.outputPath = "C:\\OUT.DBF";
  }
  // Block ends are 1-based and inclusive: {100, 199} covers 100 bytes, vector indexes 99..198, as
  // the expected slices below take them.
  void Mark(uint32_t start, uint32_t end) {
    t.p.view.blockStart = start;
    t.p.view.blockEnd = end;
    t.p.SetState(BlockMarked);
  }
  std::vector<uint8_t> bytes;
  TestProgram t;
  std::vector<int> prompts;
  bool cancelOutput = false;
};

// The cases cover a block inside the loaded buffer, one straddling the kFillSize boundary, one
// reaching far past the buffer and one covering nearly the whole file.
TEST(WriteBlock, WritesExactlyTheBlockInsideOrOutsideTheBuffer) {
  struct Case {
    uint32_t start, end;
  } cases[] = {{100, 199}, {kFillSize - 5, kFillSize + 5}, {10000, 70000}, {1, 80000}};
  for (const Case& c : cases) {
    Raw r(80000);
    // At() is 1-based, so position 150 is model index 149.
    r.t.p.view.At(150) = 'X';  // a change not yet written goes with the block
    r.t.p.SetState(BufferDirty);
    r.bytes[149] = 'X';
    r.Mark(c.start, c.end);
    r.t.ui.inputAnswers = {"blk.out"};
    WriteBlock(r.t.p);
    const std::vector<uint8_t> expected(r.bytes.begin() + (c.start - 1), r.bytes.begin() + c.end);
    EXPECT_EQ(r.t.FileBytes("BLK.OUT"), expected) << c.start;
    EXPECT_EQ(r.t.ui.log.back(), "box #43") << c.start;
    EXPECT_TRUE(r.t.p.State(BlockMarked));
    // After the write, the block stays marked and the cursor is on the first byte.
    EXPECT_EQ(r.t.p.view.position, 1u);
  }
}

// A block file that could not be written whole is not announced as written.
TEST(WriteBlock, AFailureIsReportedAndNotAnnounced) {
  struct Case {
    const char* what;
    uint32_t start, end;  // inside the buffer, or read from the file
    FaultyDos::Call call;
  } cases[] = {
      {"the write from the buffer", 100, 199, FaultyDos::Call::kWrite},
      {"the close", 100, 199, FaultyDos::Call::kClose},
      {"the read of a block outside the buffer", 10000, 70000, FaultyDos::Call::kRead},
  };
  for (const Case& c : cases) {
    Raw r(80000);
    // The opened file and view are moved into a second Program built on FaultyDos, so that the one
    // chosen DOS call fails while the dialogs still go to the same log.
    FaultyDos faulty(r.t.dos);
    Program q(faulty, r.t.ui);
    q.StateFlags = r.t.p.StateFlags;
    q.shell = r.t.p.shell;
    q.file = std::move(r.t.p.file);
    q.view = std::move(r.t.p.view);
    q.view.blockStart = c.start;
    q.view.blockEnd = c.end;
    q.SetState(BlockMarked);
    r.t.ui.inputAnswers = {"blk.out"};
    // The first call of the case's kind fails with kDosWriteFault, and later calls pass.
    faulty.FailNth(c.call, 1, kDosWriteFault);
    WriteBlock(q);
    const std::vector<std::string>& log = r.t.ui.log;
    // Box #35 must appear, and #43, the box a written block gets in the first test, must not.
    EXPECT_NE(std::find(log.begin(), log.end(), "box #35"), log.end()) << c.what;
    EXPECT_EQ(std::find(log.begin(), log.end(), "box #43"), log.end()) << c.what;
  }
}

TEST(WriteBlock, RefusesTheInputFileAndAsksBeforeOverwriting) {
  Raw r(1000);
  r.t.Put("OLD.BIN", {1, 2, 3});
  r.Mark(10, 19);
  // Both spellings of the input file's name are refused, the first "old.bin" is declined at the
  // overwrite question and the second is accepted.
  r.t.ui.inputAnswers = {"r.dbf", "C:\\R.DBF", "old.bin", "old.bin"};
  r.t.ui.confirmAnswers = {kConfirmNo, kConfirmYes};
  WriteBlock(r.t.p);
  const std::vector<std::string> expected = {
      "input #431 -> r.dbf",   "box: Output file cannot be the same as input file.",
      "input #431 -> C:\\R.DBF", "box: Output file cannot be the same as input file.",
      "input #431 -> old.bin", "confirm #437 default 0 -> 0",
      "input #431 -> old.bin", "confirm #437 default 0 -> 1",
      "box #43"};
  EXPECT_EQ(r.t.ui.Dialogs(), expected);
  // OLD.BIN is overwritten with block 10..19 (indexes 9..18), and R.DBF stays as it was.
  EXPECT_EQ(r.t.FileBytes("OLD.BIN"), std::vector<uint8_t>(r.bytes.begin() + 9, r.bytes.begin() + 19));
  EXPECT_EQ(r.t.FileBytes("R.DBF"), r.bytes);
}

TEST(WriteFile, SavesAndKeepsThePlace) {
  Raw r(100000);
  Program& p = r.t.p;
  // From position 1 the move lands on 50001, so the edit at position + 70 is at 50071, model index
  // 50070.
  ASSERT_EQ(ViewMove(p, 50000), 0);
  const uint32_t top = p.view.windowTop;
  p.view.position += 70;
  p.view.At(p.view.position) = 'Z';
  p.SetState(BufferDirty);
  // The deleted block 50072..50081 is model indexes 50071..50080, erased after the 'Z' is set, as
  // the model does below.
  r.Mark(p.view.position + 1, p.view.position + 10);
  DeleteBlock(p);
  r.t.ui.confirmAnswers = {kConfirmYes};
  WriteFile(p);
  auto model = r.bytes;
  model[50000 + 70] = 'Z';
  model.erase(model.begin() + 50071, model.begin() + 50081);
  EXPECT_EQ(r.t.FileBytes("R.DBF"), model);
  EXPECT_EQ(p.view.windowTop, top);
  // The cursor comes back to 50071 and the window top is unchanged, so the reload after the write
  // keeps the place.
  EXPECT_EQ(p.view.position, 50071u);
  EXPECT_FALSE(p.State(ViewerFrozen | BufferDirty | BytesDeleted));
}

TEST(PasteFile, InsertsInFrontOfTheCursorThroughAnOutputCopy) {
  struct Case {
    const char* what;
    size_t size, pasteSize;
    uint32_t cursor;
    bool outputCopy;
  } cases[] = {
      {"100 bytes at 11 of 1000", 1000, 100, 11, false},
      {"a window's worth into the second window", 100000, kFillSize + 7, 40000, false},
      {"at the first byte", 5000, 10, 1, false},
      {"at the last byte", 5000, 10, 5000, false},
      {"with an output copy chosen before", 70000, 300, 30000, true},
      {"an empty file pasted", 2000, 0, 50, false},
  };
  for (const Case& c : cases) {
    Raw r(c.size, c.outputCopy);
    const auto paste = Pattern(c.pasteSize, 13);
    r.t.Put("P.BIN", paste);
    if (c.cursor > 1) {
      // Moving cursor - 1 from position 1 leaves the cursor on byte `cursor`.
      ASSERT_EQ(ViewMove(r.t.p, c.cursor - 1), 0);
    }
    r.t.ui.inputAnswers = {"P.BIN"};
    EXPECT_EQ(PasteFile(r.t.p, r.t.shell), 0) << c.what;
    auto model = r.bytes;
    // The pasted bytes go in front of the byte at the cursor, at vector index cursor - 1.
    model.insert(model.begin() + (c.cursor - 1), paste.begin(), paste.end());
    EXPECT_EQ(r.t.FileBytes("OUT.DBF"), model) << c.what;
    EXPECT_EQ(r.t.FileBytes("R.DBF"), r.bytes) << c.what;  // the input file is never written
    // Work goes on in the output file, in place, at the cursor.
    EXPECT_EQ(r.t.p.shell.inputFileName, "OUT.DBF");
    EXPECT_TRUE(r.t.p.State(InputOpen | CharView | ViewerShown));
    EXPECT_FALSE(r.t.p.State(OutputCopy | ViewerFrozen));
    EXPECT_EQ(r.t.p.file.fileSize, model.size());
    // The cursor ends on the same position, which now holds the first pasted byte, or the old byte
    // when nothing was pasted.
    EXPECT_EQ(r.t.p.view.position, c.cursor) << c.what;
    EXPECT_EQ(r.t.ui.log.back(), "box #41");
    // The shell is asked only when no output copy was chosen before, and then with prompt 44.
    EXPECT_EQ(r.prompts, c.outputCopy ? std::vector<int>{} : std::vector<int>{44});
  }
}

TEST(PasteFile, KeepsChangesMadeInTheWorkingCopy) {
  Raw r(60000, true);
  Program& p = r.t.p;
  r.t.Put("P.BIN", {'a', 'b', 'c'});
  // The 'X' lies past the cursor, and the deleted block 30..39 lies before it. Both must reach
  // OUT.DBF.
  p.view.At(20000) = 'X';  // behind the cursor
  p.SetState(BufferDirty);
  r.Mark(30, 39);
  DeleteBlock(p);  // before the cursor
  // After the deletion, the move puts the cursor on position 100 of the edited bytes, so the paste
  // goes in at index 99 of the model after the erase.
  ASSERT_EQ(ViewMove(p, 99), 0);
  r.t.ui.inputAnswers = {"P.BIN"};
  EXPECT_EQ(PasteFile(p, r.t.shell), 0);
  auto model = r.bytes;
  model[19999] = 'X';
  model.erase(model.begin() + 29, model.begin() + 39);
  model.insert(model.begin() + 99, {'a', 'b', 'c'});
  EXPECT_EQ(r.t.FileBytes("OUT.DBF"), model);
  EXPECT_EQ(r.t.FileBytes("R.DBF"), r.bytes);
}

TEST(PasteFile, CancelledOrMissingLeavesTheFiles) {
  {
    // When the output choice is cancelled, PasteFile stops before anything is written: the input
    // stays open, the cursor stays at 1501 and R.DBF is unchanged.
    Raw r(3000);
    r.cancelOutput = true;
    ASSERT_EQ(ViewMove(r.t.p, 1500), 0);
    EXPECT_EQ(PasteFile(r.t.p, r.t.shell), kPasteNoOutputFile);
    EXPECT_TRUE(r.t.p.State(InputOpen));
    EXPECT_FALSE(r.t.p.State(OutputCopy | ViewerFrozen));
    EXPECT_EQ(r.t.p.view.position, 1501u);
    EXPECT_EQ(r.t.FileBytes("R.DBF"), r.bytes);
  }
  {
    Raw r(3000, true);
    r.t.ui.inputAnswers = {"NONE.BIN"};
    EXPECT_EQ(PasteFile(r.t.p, r.t.shell), kPasteFileNotFound);
    // Asking for the paste file uses prompt 430, and a missing file gives box 356, with the output
    // copy left as it was.
    EXPECT_EQ(r.t.ui.Dialogs(), (std::vector<std::string>{"input #430 -> NONE.BIN", "box #356"}));
    EXPECT_EQ(r.t.FileBytes("OUT.DBF"), r.bytes);
  }
  {
    Raw r(3000, true);
    r.t.Put("P.BIN", {1});
    r.t.ui.inputAnswers = {"P.BIN"};
    // Declining the confirmation still returns 0, but OUT.DBF keeps the original bytes.
    r.t.ui.confirmAnswers = {kConfirmNo};
    EXPECT_EQ(PasteFile(r.t.p, r.t.shell), 0);
    EXPECT_EQ(r.t.FileBytes("OUT.DBF"), r.bytes);
  }
}

}  // namespace
}  // namespace vornhelm
