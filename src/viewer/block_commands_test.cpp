/*
 * Checks the block commands against byte-vector models of the working file. Each case opens a raw
 * pattern file through TestProgram, runs a command, writes the buffer back and compares the file's
 * bytes with a model changed the same way. Raw marks blocks straight in ViewState, without the key
 * loop of MarkBlock. The cases cover blocks inside, across and behind the buffer, quiet deletion,
 * deletions mixed with Alt+F saves, undelete, copy and move, refusals, and DeleteFileRange under a
 * FaultyDos that fails or shortens a chosen call.
 */
#include "viewer/block_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/table_builder.h"
#include "dos/faulty_dos.h"
#include "testing/test_program.h"
#include "viewer/file_commands.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  // i*7 mod 251 changes from one byte to the next and repeats only every 251 bytes, so a byte that
  // lands in the wrong place shows up in a comparison.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 % 251);
  return bytes;
}

// A raw working file (no valid header) viewed in the byte editor's layout.
struct Raw {
  // With outputCopy set, OutputCopy and an output path are in place before opening, so writes go
  // to OUT.DBF. The UI log is cleared so that each case sees only its own messages.
  explicit Raw(size_t size, bool outputCopy = false) : bytes(Pattern(size)) {
    t.Put("R.DBF", bytes);
    if (outputCopy) {
      t.p.SetState(OutputCopy);
      t.p.shell.outputPath = "C:\\OUT.DBF";
    }
    EXPECT_EQ(t.Open("R.DBF"), 0);
    t.p.SetState(CharView);
    t.ui.log.clear();
  }
  void Mark(uint32_t start, uint32_t end) {
    t.p.view.blockStart = start;
    t.p.view.blockEnd = end;
    t.p.SetState(BlockMarked);
  }
  void Erase(std::vector<uint8_t>& model, uint32_t start, uint32_t end) {
    // Erases 1-based positions start..end, both included, matching how the commands count a block.
    model.erase(model.begin() + (start - 1), model.begin() + end);
  }
  std::vector<uint8_t> bytes;
  TestProgram t;
};

TEST(DeleteBlock, MatchesTheModelAtEveryBufferBoundary) {
  struct Case {
    const char* what;
    size_t size;
    uint32_t loadAt;      // where the buffer is loaded
    uint32_t start, end;  // the block
    bool quiet;
  } cases[] = {
      {"inside the buffer, near the start", 50000, 1, 20, 29, false},
      {"the last byte of a file shorter than a window", 5000, 1, 4991, 5000, false},
      {"in the last window", 100000, 90001, 99000, 99999, false},
      {"the last byte of the buffer", 60000, 1, kFillSize - 9, kFillSize, false},
      {"straddling the buffer end", 60000, 1, kFillSize - 9, kFillSize + 10, false},
      {"straddling the buffer start", 60000, 20001, 19990, 20010, false},
      {"wholly behind the buffer", 90000, 1, 60000, 70000, false},
      {"longer than a window, outside", 100000, 1, 5000, 70000, false},
      {"quiet, inside", 50000, 1, 100, 199, true},
      {"quiet, reaching outside the window", 60000, 20001, 28000, 50000, true},
      {"quiet, behind the window", 60000, 1, 40000, 40100, true},
  };
  // Each case gets a fresh file, and loading the buffer at loadAt puts the block inside, across or
  // outside it.
  for (const Case& c : cases) {
    Raw r(c.size);
    Program& p = r.t.p;
    ASSERT_EQ(ViewGoTo(p, c.loadAt), 0);
    r.Mark(c.start, c.end);
    std::vector<uint8_t> model = r.bytes;
    r.Erase(model, c.start, c.end);
    EXPECT_EQ(DeleteBlock(p, c.quiet ? kQuiet : 0), 0) << c.what;
    EXPECT_FALSE(p.State(BlockMarked)) << c.what;
    // The write-back carries a pending buffer deletion to the file, so both paths are compared
    // with the same model.
    ViewWriteBack(p, true);
    EXPECT_EQ(r.t.FileBytes("R.DBF"), model) << c.what;
    EXPECT_EQ(p.file.fileSize, model.size()) << c.what;
    // The view shows the file as it now is.
    ASSERT_EQ(ViewGoTo(p, c.start), 0);
    if (c.start <= model.size()) {
      EXPECT_EQ(p.view.At(c.start), model[c.start - 1]) << c.what;
    }
  }
}

// Deletions in the buffer and Alt+F answered Yes or No, in any mix: the file
// is the original less exactly the deletions that were saved, and after a
// No the view shows the file as it is.
TEST(DeleteBlock, SavedDeletionsAloneReachTheFile) {
  struct Step {
    uint32_t start = 0, end = 0;  // a deletion; 0 for a save
    bool yes = false;             // the save's answer
  };
  // A step with start 0 is a save; yes and no differ only in the answer.
  auto del = [](uint32_t start, uint32_t end) { return Step{start, end, false}; };
  const Step yes{0, 0, true}, no{0, 0, false};
  const struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"No, then a saved deletion", {del(100, 109), no, del(200, 204), yes}},
      {"two deletions declined", {del(100, 109), del(300, 319), no, yes}},
      {"saved, declined, saved", {del(100, 109), yes, del(500, 500), no, del(1, 7), yes}},
      {"declined twice, then a deletion at the buffer's end", {del(50, 59), no, del(10, 19), no,
                                                                del(kFillSize - 5, kFillSize), yes}},
      {"nothing but No", {del(100, 199), no, no}},
  };
  for (const Case& c : cases) {
    Raw r(60000);
    Program& p = r.t.p;
    ASSERT_EQ(ViewGoTo(p, 1), 0);
    std::vector<uint8_t> file = r.bytes, view = r.bytes;
    for (const Step& s : c.steps) {
      if (s.start != 0) {
        r.Mark(s.start, s.end);
        ASSERT_EQ(DeleteBlock(p), 0) << c.what;
        r.Erase(view, s.start, s.end);
        continue;
      }
      // Every confirm that WriteFile shows in this step gets the same answer.
      r.t.ui.confirmAnswers.assign(3, s.yes ? kConfirmYes : kConfirmNo);
      WriteFile(p);
      r.t.ui.confirmAnswers.clear();
      // A Yes makes the file what the view showed; a No discards the buffer's deletions, so the
      // view reverts to the file.
      if (s.yes) file = view;
      else view = file;
      EXPECT_EQ(r.t.FileBytes("R.DBF"), file) << c.what;
      EXPECT_EQ(p.file.fileSize, file.size()) << c.what;
      // Spot checks across the buffer, the last one close to its end.
      for (uint32_t at : {1u, 150u, 5000u, kFillSize - 100}) {
        ASSERT_TRUE(p.view.Holds(at)) << c.what;
        EXPECT_EQ(p.view.At(at), view[at - 1]) << c.what << " at " << at;
      }
    }
  }
}

TEST(DeleteBlock, QuietDeletionInTheFileLeavesTheBlockStartCurrent) {
  // Record repair's re-alignment: the record layout, a block reaching
  // behind the loaded window.
  TestProgram t;
  TableBuilder table;
  table.Field("NAME", 'C', 99);
  for (int i = 0; i < 600; ++i) table.Row({"r" + std::to_string(i)});
  const auto bytes = table.Build();
  t.Put("T.DBF", bytes);
  ASSERT_EQ(t.Open("T.DBF"), 0);
  Program& p = t.p;
  p.ClearState(CharView);
  p.SetState(RecordMode | ViewerShown);
  // With records taken to begin at position 66 and to be 100 bytes long, start lies 3 bytes into
  // the 251st record.
  const uint32_t start = 66 + 250 * 100 + 3;
  ASSERT_EQ(ViewMove(p, start - 66), 0);
  p.view.blockStart = start;
  // A block of 8004 bytes, which the next assertion confirms reaches past the buffer, so the file
  // path runs.
  p.view.blockEnd = start + 8003;
  p.SetState(BlockMarked);
  ASSERT_FALSE(BlockInBuffer(p));
  EXPECT_EQ(DeleteBlock(p, kQuiet), 0);
  // The quiet path leaves the cursor on the block start, where the bytes that followed the block
  // now sit.
  EXPECT_EQ(p.view.position, start);
  EXPECT_TRUE(p.view.Holds(start));
  EXPECT_TRUE(t.ui.Dialogs().empty());
  auto model = bytes;
  model.erase(model.begin() + (start - 1), model.begin() + (start + 8003));
  EXPECT_EQ(t.FileBytes("T.DBF"), model);
  EXPECT_TRUE(p.file.blockBuffer.empty());  // no undelete copy
}

TEST(DeleteBlock, OutsideTheBufferAsksUnlessQuietOrOnACopy) {
  {
    Raw r(60000);
    r.Mark(40000, 40010);
    // Answering No returns 1 and leaves both the file and the mark as they were.
    r.t.ui.confirmAnswers = {kConfirmNo};
    EXPECT_EQ(DeleteBlock(r.t.p), 1);
    EXPECT_EQ(r.t.ui.Dialogs(), std::vector<std::string>{"confirm #439 default 0 -> 0"});
    EXPECT_EQ(r.t.FileBytes("R.DBF"), r.bytes);
    EXPECT_TRUE(r.t.p.State(BlockMarked));
  }
  {
    // On an output copy no question is asked, and the deletion lands in OUT.DBF.
    Raw r(60000, true);
    r.Mark(40000, 40010);
    EXPECT_EQ(DeleteBlock(r.t.p), 0);
    EXPECT_TRUE(r.t.ui.Dialogs().empty());
    EXPECT_EQ(r.t.FileBytes("R.DBF"), r.bytes);  // the input file is never written
    auto model = r.bytes;
    r.Erase(model, 40000, 40010);
    EXPECT_EQ(r.t.FileBytes("OUT.DBF"), model);
  }
}

TEST(DeleteBlock, BufferChangesLandBeforeADeletionInTheFile) {
  Raw r(70000);
  Program& p = r.t.p;
  p.view.At(100) = 'X';  // typed, not yet written
  p.SetState(BufferDirty);
  r.Mark(50000, 50999);
  r.t.ui.confirmAnswers = {kConfirmYes, kConfirmYes};  // delete, then save the change
  EXPECT_EQ(DeleteBlock(p), 0);
  auto model = r.bytes;
  model[99] = 'X';
  r.Erase(model, 50000, 50999);
  ViewWriteBack(p, true);
  EXPECT_EQ(r.t.FileBytes("R.DBF"), model);
  EXPECT_EQ(p.view.position, 1u);  // back where the view was
}

TEST(UndeleteBlock, PutsBackOnlyTheLastDeletion) {
  Raw r(50000);
  Program& p = r.t.p;
  r.Mark(1000, 1009);
  DeleteBlock(p);
  // The buffer deletion is counted but not yet written.
  EXPECT_EQ(p.view.pendingDeletion, 10u);
  UndeleteBlock(p);
  EXPECT_EQ(p.view.pendingDeletion, 0u);
  EXPECT_FALSE(p.State(BytesDeleted));
  EXPECT_TRUE(p.State(BlockMarked | BufferDirty));
  ViewWriteBack(p, true);  // in place, no compaction
  EXPECT_EQ(r.t.FileBytes("R.DBF"), r.bytes);

  r.Mark(100, 109);
  DeleteBlock(p);
  r.Mark(200, 219);
  DeleteBlock(p);
  // Only the second deletion's copy was kept, so one undelete brings back 200..219 and leaves 10
  // bytes pending, and the next finds nothing; 100..109 stays deleted.
  UndeleteBlock(p);
  EXPECT_EQ(p.view.pendingDeletion, 10u);
  UndeleteBlock(p);
  EXPECT_EQ(r.t.ui.log.back(), "status: nothing to undelete");
  ViewWriteBack(p, true);
  auto model = r.bytes;
  r.Erase(model, 100, 109);
  EXPECT_EQ(r.t.FileBytes("R.DBF"), model);
}

TEST(UndeleteBlock, NothingAfterTheDeletionReachedTheFile) {
  Raw r(50000);
  Program& p = r.t.p;
  r.Mark(1000, 1009);
  DeleteBlock(p);
  // The write-back sends the deletion to the file and brings pendingDeletion back to 0, so the
  // kept copy no longer fits.
  ViewWriteBack(p, true);
  UndeleteBlock(p);
  EXPECT_EQ(r.t.ui.log.back(), "status: nothing to undelete");
  EXPECT_EQ(p.view.pendingDeletion, 0u);
  EXPECT_EQ(p.file.fileSize, 49990u);
}

TEST(CopyAndMoveBlock, ChangeOnlyTheBytesTheyMove) {
  struct Case {
    const char* what;
    bool move;
    uint32_t start, end, cursor;
    std::function<void(std::vector<uint8_t>&)> model;
    uint32_t newStart, newEnd;
  } cases[] = {
      {"copy forward, overlapping", false, 100, 119, 110,
       [](auto& m) { std::vector<uint8_t> b(m.begin() + 99, m.begin() + 119); std::copy(b.begin(), b.end(), m.begin() + 109); },
       100, 119},
      {"copy cut at the buffer end", false, 100, 109, kFillSize - 4,
       [](auto& m) { std::copy(m.begin() + 99, m.begin() + 104, m.begin() + (kFillSize - 5)); }, 100, 109},
      {"move back to the cursor", true, 100, 109, 50,
       [](auto& m) { std::rotate(m.begin() + 49, m.begin() + 99, m.begin() + 109); }, 50, 59},
      {"move on to the cursor", true, 100, 109, 200,
       [](auto& m) { std::rotate(m.begin() + 99, m.begin() + 109, m.begin() + 199); }, 190, 199},
      {"move with the cursor inside the block", true, 100, 109, 105, [](auto&) {}, 100, 109},
  };
  for (const Case& c : cases) {
    Raw r(40000);
    Program& p = r.t.p;
    r.Mark(c.start, c.end);
    // The cursor is set directly, with the buffer loaded from position 1.
    p.view.position = c.cursor;
    if (c.move) MoveBlock(p);
    else CopyBlock(p);
    auto model = r.bytes;
    c.model(model);
    ViewWriteBack(p, true);
    EXPECT_EQ(r.t.FileBytes("R.DBF"), model) << c.what;
    // A copy leaves the mark on its source, while a move marks the bytes at their new place.
    EXPECT_EQ(p.view.blockStart, c.newStart) << c.what;
    EXPECT_EQ(p.view.blockEnd, c.newEnd) << c.what;
    // Neither copy nor move leaves an undelete copy behind.
    EXPECT_TRUE(p.file.blockBuffer.empty()) << c.what;
  }
}

TEST(BlockCommands, RefuseWithoutABlockOrOutsideTheBuffer) {
  Raw r(60000);
  Program& p = r.t.p;
  CopyBlock(p);
  MoveBlock(p);
  DeleteBlock(p);
  // This block reaches outside the buffer loaded at the start, so copy and move refuse it.
  r.Mark(20000, 30000);
  CopyBlock(p);
  MoveBlock(p);
  const std::vector<std::string> expected = {
      "status: no block active", "status: no block active", "status: no block active",
      "box: Cannot perform copy, limits of block outside of memory buffer.",
      "box: Cannot perform move, limits of block outside of memory buffer."};
  EXPECT_EQ(r.t.ui.log, expected);
  // None of the refusals touched the buffer.
  EXPECT_FALSE(p.State(BufferDirty));
}

TEST(DeleteFileRange, AShortWriteStopsWithoutCutting) {
  Raw r(80000);
  Program& p = r.t.p;
  // The working file answers from a faulty layer: the second write stores half.
  FaultyDos faulty(r.t.dos);
  // A second Program over the same UI routes the working file's calls through faulty; the file
  // state moves over and the view buffer gets its usual size.
  Program q(faulty, r.t.ui);
  q.file = std::move(p.file);
  q.view.dataBuffer.assign(kDataBufferSize, 0);
  faulty.ShortWriteNth(2, 100);
  EXPECT_FALSE(DeleteFileRange(q, 10, 19));
  EXPECT_EQ(r.t.ui.log.back(), "box #35");
  // Neither the recorded size nor the file on disk changes.
  EXPECT_EQ(q.file.fileSize, 80000u);
  EXPECT_EQ(r.t.FileBytes("R.DBF").size(), 80000u);
}

// A read that fails is no end of file, and a cut that fails is no cut: either
// is reported, and the file keeps its size (the tail behind the move stays).
TEST(DeleteFileRange, AFailedReadOrCutIsReportedAndCutsNothing) {
  struct Case {
    const char* what;
    size_t size;
    FaultyDos::Call call;
    int n;
  } cases[] = {
      {"the second piece cannot be read", 80000, FaultyDos::Call::kRead, 2},
      {"the second piece cannot be reached", 80000, FaultyDos::Call::kSeek, 3},
      // One piece: seeks 1-3 move it and find the end, the fourth places the cut.
      {"the cut cannot be placed", 100, FaultyDos::Call::kSeek, 4},
      {"the cut is not written", 100, FaultyDos::Call::kWrite, 2},
  };
  for (const Case& c : cases) {
    Raw r(c.size);
    FaultyDos faulty(r.t.dos);
    Program q(faulty, r.t.ui);
    q.file = std::move(r.t.p.file);
    q.view.dataBuffer.assign(kDataBufferSize, 0);
    // The chosen call fails with a read fault code, whatever its kind.
    faulty.FailNth(c.call, c.n, kDosReadFault);
    EXPECT_FALSE(DeleteFileRange(q, 10, 19)) << c.what;
    EXPECT_EQ(r.t.ui.log.back(), "box #35") << c.what;
    EXPECT_EQ(q.file.fileSize, c.size) << c.what;
    EXPECT_EQ(r.t.FileBytes("R.DBF").size(), c.size) << c.what;
  }
}

}  // namespace
}  // namespace vornhelm
