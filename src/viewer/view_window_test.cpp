/*
 * Tests the view window's moves, write-back and position line against a TestProgram holding an
 * in-memory file. RawView builds a headerless file of a fixed byte pattern, so the expected byte
 * at any position is bytes[position - 1]. Table cases use TableBuilder to get a valid header. The
 * write-back tests mimic block deletion directly in the buffer and compare the file with the
 * pattern erased at the same places. The position-line tests check the text, and through a
 * ScriptedTerminal the drawn status row.
 */
#include "dbf/data_file_access.h"
#include "viewer/view_window.h"

#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "testing/test_program.h"
#include "ui/kit.h"
#include "ui/scripted_terminal.h"
#include "viewer/view_draw.h"

namespace vornhelm {
namespace {

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  // 251 is prime and 7 is not a multiple of it, so the pattern repeats only every 251 positions; a
  // buffer loaded at a wrong offset reads a different byte unless the offset is a multiple of 251.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 % 251);
  return bytes;
}

// A working file of raw bytes (no valid header: the lower limit is 1).
struct RawView {
  explicit RawView(size_t size) : bytes(Pattern(size)) {
    t.Put("R.DBF", bytes);
    EXPECT_EQ(t.Open("R.DBF"), 0);
    // The log is cleared so each test sees only the messages from its own calls.
    t.ui.log.clear();
  }
  std::vector<uint8_t> bytes;
  TestProgram t;
};

TEST(ViewMove, StopsAtBothEnds) {
  RawView r(3000);
  ViewState& v = r.t.p.view;
  EXPECT_EQ(ViewMove(r.t.p, -1), kViewAtStart);
  EXPECT_EQ(r.t.ui.log.back(), "status: At start of file");
  EXPECT_EQ(v.position, 1u);
  // From position 1, a move of 2999 reaches 3000, the file size itself, which ViewMove still
  // accepts.
  EXPECT_EQ(ViewMove(r.t.p, 2999), 0);  // exactly the file size
  EXPECT_EQ(v.position, 3000u);
  EXPECT_EQ(ViewMove(r.t.p, 1), kViewAtEnd);
  EXPECT_EQ(r.t.ui.log.back(), "status: at end of file");
  EXPECT_EQ(v.position, 3000u);
}

// Each case starts from ViewGoTo(from). Forward from 1 by 30000 passes bufferEnd, so the reload
// starts one 1024-byte page before 30001. Backward from 60001 by -100 lands before bufferStart, so
// loading starts at 59901 + 1024 - kFillSize. The last case is stopped at 1.
TEST(ViewMove, ReloadsKeepingAPageBehindOrAhead) {
  struct Case {
    const char* what;
    uint32_t from;
    int64_t delta;
    uint32_t bufferStart, position, windowTop;
  } cases[] = {
      {"inside the buffer", 1, 100, 1, 101, 101},
      {"forward past the window", 1, 30000, 30001 - 1024, 30001, 30001},
      {"forward near the buffer end", 1, 28000, 28001 - 1024, 28001, 28001},
      {"backward before the buffer", 60001, -100, 59901 + 1024 - kFillSize, 59901, 59901},
      {"backward stays at the lower limit", 20001, -20000, 1, 1, 1},
  };
  for (const Case& c : cases) {
    RawView r(100000);
    ViewState& v = r.t.p.view;
    ASSERT_EQ(ViewGoTo(r.t.p, c.from), 0);
    ASSERT_EQ(ViewMove(r.t.p, c.delta), 0) << c.what;
    EXPECT_EQ(v.bufferStart, c.bufferStart) << c.what;
    EXPECT_EQ(v.position, c.position) << c.what;
    EXPECT_EQ(v.windowTop, c.windowTop) << c.what;
    // The buffer holds kFillSize bytes from bufferStart, cut at 100001, one past the last 1-based
    // position of the 100000-byte file.
    EXPECT_EQ(v.bufferEnd, std::min<uint32_t>(v.bufferStart + kFillSize, 100001)) << c.what;
    EXPECT_EQ(v.At(v.position), r.bytes[v.position - 1]) << c.what;
  }
}

TEST(ViewMove, RecordLayoutAlignsTheWindowTop) {
  TestProgram t;
  TableBuilder table;
  table.Field("NAME", 'C', 99);
  for (int i = 0; i < 600; ++i) table.Row({"r" + std::to_string(i)});
  t.Put("T.DBF", table.Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  Program& p = t.p;
  p.SetState(RecordMode);
  // The header is 32 + 32 + 1 = 65 bytes, so the lower limit and record 1 both start at 66.
  const uint32_t first = 32 + 32 + 1 + 1;
  EXPECT_EQ(ViewGoTo(p, first), 0);
  // Records are 100 bytes (the 99-byte field plus one), so 450 records forward lands on record
  // 451.
  EXPECT_EQ(ViewMove(p, 100 * 450), 0);  // record 451: a reload
  EXPECT_EQ(p.view.position, first + 45000);
  EXPECT_EQ(p.view.windowTop, first + 64 * (45000 / 64));
  // Going back 449 records reaches record 2 at 166, and the window top aligns to 66 + 64.
  EXPECT_EQ(ViewMove(p, -100 * 449), 0);  // back to record 2: a reload that keeps the record span
  EXPECT_EQ(p.view.position, first + 100);
  EXPECT_EQ(p.view.windowTop, first + 64);
  // 166 - 150 is 16, inside the header, so the move stops at the lower limit, 66.
  EXPECT_EQ(ViewMove(p, -150), 0);  // into the header: stops at the first record
  EXPECT_EQ(p.view.position, first);
}

TEST(ViewWriteBack, DecliningKeepsTheBytesButNotTheMark) {
  RawView r(2000);
  Program& p = r.t.p;
  p.view.At(5) = 'X';
  p.SetState(BufferDirty);
  // Answering no drops the dirty mark but leaves both the buffer and the file unchanged. The quiet
  // call then writes without asking, so position 5 (index 4) becomes 'X' in the file.
  r.t.ui.confirmAnswers = {kConfirmNo};
  EXPECT_EQ(ViewWriteBack(p, false), 0);
  EXPECT_FALSE(p.State(BufferDirty));
  EXPECT_EQ(p.view.At(5), 'X');
  EXPECT_EQ(r.t.FileBytes("R.DBF"), r.bytes);
  p.SetState(BufferDirty);
  EXPECT_EQ(ViewWriteBack(p, true), 0);  // quiet: no question
  r.bytes[4] = 'X';
  EXPECT_EQ(r.t.FileBytes("R.DBF"), r.bytes);
}

// Deletes [at, at + count) from the loaded buffer as block deletion does.
void DeleteInBuffer(Program& p, uint32_t at, uint32_t count) {
  ViewState& v = p.view;
  // The tail is shifted left over the deleted span and bufferEnd shrinks. pendingDeletion and
  // BytesDeleted then record the deletion for ViewWriteBack, which compacts the file.
  std::copy(v.dataBuffer.begin() + (at + count - v.bufferStart), v.dataBuffer.begin() + (v.bufferEnd - v.bufferStart),
            v.dataBuffer.begin() + (at - v.bufferStart));
  v.bufferEnd -= count;
  v.pendingDeletion += count;
  p.SetState(BytesDeleted | BufferDirty);
}

TEST(ViewWriteBack, CompactionMovesEveryLaterByteDown) {
  struct Case {
    const char* what;
    size_t size;
    uint32_t windowAt;              // where the buffer is loaded
    std::vector<std::pair<uint32_t, uint32_t>> deletions;  // position, count (in buffer order)
  } cases[] = {
      {"near the start", 50000, 1, {{20, 10}}},
      {"file shorter than a window", 5000, 1, {{4990, 10}}},
      {"in the last window", 100000, 90001, {{99000, 1000}}},
      {"two deletions, several windows behind", 120000, 1, {{28000, 500}, {100, 3}}},
      {"the whole buffer", 60000, 28673, {{28673, 28672}}},
      {"a file of one window exactly", kFillSize, 1, {{kFillSize, 1}}},
  };
  // Deletions are applied in the listed order, to the buffer and the expected vector alike, so
  // each later pair refers to the bytes left by the earlier ones.
  for (const Case& c : cases) {
    RawView r(c.size);
    Program& p = r.t.p;
    ASSERT_EQ(ViewGoTo(p, c.windowAt), 0);
    std::vector<uint8_t> expected = r.bytes;
    for (auto [at, count] : c.deletions) {
      DeleteInBuffer(p, at, count);
      // Positions are 1-based, so the erased range starts at index at - 1.
      expected.erase(expected.begin() + (at - 1), expected.begin() + (at - 1 + count));
    }
    r.t.ui.confirmAnswers = {kConfirmYes};
    EXPECT_EQ(ViewWriteBack(p, false), 0) << c.what;
    EXPECT_EQ(r.t.FileBytes("R.DBF"), expected) << c.what;
    EXPECT_EQ(p.file.fileSize, expected.size()) << c.what;
    EXPECT_EQ(p.view.pendingDeletion, 0u);
    // After write-back no deletion or block mark remains. Where the start position is still
    // loaded, the byte there matches the compacted file.
    EXPECT_FALSE(p.State(BytesDeleted | BufferDirty | BlockMarked));
    if (p.view.Holds(c.windowAt)) {
      EXPECT_EQ(p.view.At(c.windowAt), expected[c.windowAt - 1]) << c.what;
    }
  }
}

TEST(ViewWriteBack, OutputCopyIsWrittenWithoutQuestionAndInputStaysAsItWas) {
  TestProgram t;
  const auto bytes = Pattern(40000);
  t.Put("IN.DBF", bytes);
  t.p.SetState(OutputCopy);
  t.p.shell.outputPath = "C:\\OUT.DBF";
  ASSERT_EQ(t.Open("IN.DBF"), 0);
  // With OutputCopy set, closing writes the compacted data to the output path with no confirm
  // dialog, and the input keeps its bytes. Position 10 is index 9, so the five deleted bytes are
  // indices 9 to 13.
  DeleteInBuffer(t.p, 10, 5);
  CloseDataFile(t.p);
  auto expected = bytes;
  expected.erase(expected.begin() + 9, expected.begin() + 14);
  EXPECT_EQ(t.FileBytes("OUT.DBF"), expected);
  EXPECT_EQ(t.FileBytes("IN.DBF"), bytes);
  for (const std::string& entry : t.ui.Dialogs()) EXPECT_EQ(entry.find("confirm"), std::string::npos);
}

TEST(PositionLine, RecordAndHeaderPositions) {
  TestProgram t;
  t.p.SetState(HeaderValid);
  // With headerLength 1000 and recordLength 50, 1001 starts record 1 and 1051 record 2. Position
  // 1000 is still in the header, where recordNumber stays 1.
  t.p.file.workingHeader.headerLength = 1000;
  t.p.file.workingHeader.recordLength = 50;
  struct {
    uint32_t position;
    const char* text;
    uint32_t record;
  } cases[] = {
      {1001, "Record 1        file position 1001    ", 1},
      {1051, "Record 2        file position 1051    ", 2},
      {1000, "Header position 1000    ", 1},
  };
  for (const auto& c : cases) {
    t.p.view.position = c.position;
    EXPECT_EQ(PositionText(t.p), c.text);
    EXPECT_EQ(t.p.view.recordNumber, c.record);
  }
  t.p.ClearState(HeaderValid);
  // Without a valid header, every position is shown as a plain file position.
  EXPECT_EQ(PositionText(t.p), "File position 1000    ");
}

}  // namespace
}  // namespace vornhelm

namespace vornhelm {
namespace {

TEST(PositionLine, DrawnOnTheStatusRow) {
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Version(0x83).Field("NAME", 'C', 4).Field("REMARKS", 'M', 10)
                     .Row({"ab", "1"}).Row({"cd", "2"}).Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  ScriptedTerminal term;
  Kit kit(term);
  t.ui.kit = &kit;
  t.p.SetState(ViewerShown | RecordMode);
  // The header is 32 + 64 + 1 = 97 bytes and a record is 1 + 4 + 10 = 15 bytes, so record 1 starts
  // at 98 and record 2 at 113.
  t.p.view.position = 32 + 64 + 1 + 1 + 15;  // record 2
  ViewPositionLine(t.p);
  // With no damage flagged, the marker is seven blanks at columns 35 to 41, followed by the
  // position text.
  EXPECT_EQ(ScreenRow(kit.screen(), 23).substr(35), "       Record 2        file position 113     ");

  // The memo view clears the whole row, so only the field name at column 1 and the block number at
  // column 42 may remain.
  t.p.file.memoFields = {2};
  t.p.memo.currentBlock = 7;
  t.p.SetState(MemoView);
  ViewPositionLine(t.p);
  std::string row(80, ' ');
  row.replace(1, 18, "Memo field REMARKS");
  row.replace(42, 26, "Memo block number 7       ");
  EXPECT_EQ(ScreenRow(kit.screen(), 23), row);
}

}  // namespace
}  // namespace vornhelm
