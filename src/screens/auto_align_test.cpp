#include "screens/auto_align.h"

#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "testing/test_program.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

constexpr uint32_t kLength = 17;  // flag, NAME C(10), QTY N(5), OK L(1)
constexpr uint32_t kHeader = 32 + 3 * 32 + 1;

// Twenty records whose only space stands in the deletion flag, so that no
// position but a true record start passes IsRecordValid.
std::vector<uint8_t> Sound(int count = 20) {
  TableBuilder b;
  b.Field("NAME", 'C', 10).Field("QTY", 'N', 5).Field("OK", 'L', 1);
  for (int k = 0; k < count; ++k) {
    std::string name(10, static_cast<char>('A' + k % 26));
    b.Row({name, "1234" + std::to_string(k % 10), "T"});
  }
  return b.Build();
}

// Position of record `record` (from 1) where the header expects it.
uint32_t Expected(uint32_t record) { return kHeader + 1 + (record - 1) * kLength; }

void Insert(std::vector<uint8_t>& bytes, uint32_t position, size_t count, uint8_t value = 'X') {
  bytes.insert(bytes.begin() + (position - 1), count, value);
}

void Erase(std::vector<uint8_t>& bytes, uint32_t position, size_t count) {
  bytes.erase(bytes.begin() + (position - 1), bytes.begin() + (position - 1 + count));
}

struct Aligning {
  Aligning(std::vector<uint8_t> bytes, uint32_t at, std::vector<int> keys, std::vector<int> answers = {}) {
    t.Put("T.DBF", std::move(bytes));
    EXPECT_EQ(t.Open("T.DBF"), 0);
    t.p.SetState(RecordMode | ViewerShown);
    ViewGoTo(t.p, at);
    t.ui.keys.assign(keys.begin(), keys.end());
    t.ui.confirmAnswers.assign(answers.begin(), answers.end());
    t.ui.log.clear();
  }
  std::vector<uint8_t> File() const { return t.FileBytes("T.DBF"); }
  TestProgram t;
};

TEST(AutoAlign, RemovesInsertedBytesInFrontOfARecord) {
  std::vector<uint8_t> damaged = Sound();
  Insert(damaged, Expected(10), 7);
  Aligning a(damaged, Expected(10) + 5, {kKeyEnter}, {kConfirmYes});  // anywhere in record 10
  EXPECT_EQ(AutoAlign(a.t.p), 7);
  EXPECT_EQ(a.File(), Sound());
  EXPECT_EQ(a.t.p.view.position, Expected(10));
  EXPECT_TRUE(a.t.p.State(Realigned));
  EXPECT_FALSE(a.t.p.State(BytesDeleted | BufferDirty | BlockMarked));
  EXPECT_EQ(a.t.p.file.fileSize, Sound().size());
  EXPECT_NE(std::find(a.t.ui.log.begin(), a.t.ui.log.end(), "slot -3: The bytes to remove lie in record 10; no record goes with them.\n"
                      " ok to re-align past 7 characters of file?"),
            a.t.ui.log.end());
}

TEST(AutoAlign, ManualSlides) {
  const uint32_t origin = Expected(10);
  std::vector<uint8_t> forward3 = Sound();
  Erase(forward3, origin, 3);
  std::vector<uint8_t> lost3 = Sound();  // three bytes lost from the middle of record 10
  Erase(lost3, origin + 8, 3);
  std::vector<uint8_t> withoutRecord10 = Sound();
  Erase(withoutRecord10, origin, kLength);
  const std::vector<int> right3 = {kKeyRight, kKeyRight, kKeyRight, kKeyEnter};
  std::vector<int> back17(17, kKeyLeft);
  back17.push_back(kKeyEnter);
  const std::vector<int> back17Sound = back17;

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    uint32_t at;
    std::vector<int> keys;
    int answer;
    int result;
    std::vector<uint8_t> after;
    uint32_t position;
  } cases[] = {
      {"a sound record: no step, Enter makes no alignment", Sound(), origin, {kKeyEnter}, kConfirmYes, 0, Sound(),
       origin},
      {"forward by three, Yes removes three", Sound(), origin, right3, kConfirmYes, 3, forward3, origin},
      {"forward by three, No moves back", Sound(), origin, right3, kConfirmNo, -1, Sound(), origin},
      {"Esc cancels where the view stands", Sound(), origin, {kKeyRight, 'z', kKeyEscape}, kConfirmYes, -1, Sound(),
       origin + 1},
      // Record 11 begins three bytes early; the search finds record 12 and
      // the user slides back to record 11: what is left of record 10 goes.
      {"back to a record that begins early", lost3, Expected(11), back17, kConfirmYes, 14, withoutRecord10,
       Expected(10)},
      {"back by a whole record is on the grid already", Sound(), Expected(11), back17Sound, kConfirmYes, 0, Sound(),
       Expected(10)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Aligning a(c.file, c.at, c.keys, {c.answer});
    EXPECT_EQ(AutoAlign(a.t.p), c.result);
    EXPECT_EQ(a.File(), c.after);
    EXPECT_EQ(a.t.p.view.position, c.position);
  }
}

TEST(AutoAlign, GivesUpAfterItsStepLimitOrAtTheEnd) {
  std::vector<uint8_t> damaged = Sound();
  Insert(damaged, Expected(10), 9000);
  Aligning a(damaged, Expected(10), {kKeyEscape});
  EXPECT_EQ(AutoAlign(a.t.p), -1);
  EXPECT_EQ(a.t.p.view.position, Expected(10) + kAlignSearchPositions);
  EXPECT_EQ(a.t.ui.Dialogs(), std::vector<std::string>{"box: Auto-align aborted, use arrow keys to align."});
  EXPECT_FALSE(a.t.p.Option(kOptAutoAlign));
  EXPECT_EQ(a.File(), damaged);

  // A damaged last record: no position up to the end passes.
  std::vector<uint8_t> tail = Sound();
  tail[Expected(20) - 1] = 'X';
  Aligning e(tail, Expected(20), {kKeyEscape});
  EXPECT_EQ(AutoAlign(e.t.p), -1);
  EXPECT_EQ(e.t.p.view.position, tail.size());
  EXPECT_EQ(e.t.ui.Dialogs(), std::vector<std::string>{"box: Auto-align aborted, use arrow keys to align."});

  // A key typed during the search stops it and is consumed.
  Aligning k(damaged, Expected(10), {'q', kKeyEscape});
  k.t.ui.keysWaiting = 1;
  k.t.ui.quietPolls = 100;
  EXPECT_EQ(AutoAlign(k.t.p), -1);
  EXPECT_EQ(k.t.p.view.position, Expected(10) + 101);
}

TEST(AutoAlign, WithByteEditModeTheFileIsNeverWritten) {
  std::vector<uint8_t> damaged = Sound();
  Insert(damaged, kHeader + 1, 7);
  // Inside the buffer: removed from the buffer only.
  Aligning a(damaged, kHeader + 1, {kKeyEnter}, {kConfirmYes});
  a.t.p.ClearState(RecordMode);
  a.t.p.SetState(ByteEditMode);
  EXPECT_EQ(AutoAlign(a.t.p), 7);
  EXPECT_EQ(a.File(), damaged);
  EXPECT_TRUE(a.t.p.State(BytesDeleted));

  // Reaching outside the buffer, which the search reloaded past the origin:
  // nothing is removed, and the length is still reported.
  const uint32_t origin = Expected(1640);
  std::vector<uint8_t> far = Sound(2000);
  Insert(far, origin, 600);
  Aligning b(far, 1, {kKeyEnter}, {kConfirmYes});
  b.t.p.ClearState(RecordMode);
  b.t.p.SetState(ByteEditMode);
  ViewMove(b.t.p, origin - 1);
  EXPECT_EQ(AutoAlign(b.t.p), 600);
  EXPECT_GT(b.t.p.view.bufferStart, origin);
  EXPECT_EQ(b.File(), far);
  EXPECT_FALSE(b.t.p.State(BlockMarked));
}

TEST(RealignBlock, ForwardAndBackward) {
  EXPECT_EQ(RealignBlock(100, 107, 17).Length(), 7u);
  EXPECT_EQ(RealignBlock(100, 107, 17).start, 100u);
  EXPECT_EQ(RealignBlock(100, 100, 17).Length(), 0u);
  const AlignBlock back = RealignBlock(100, 97, 17);
  EXPECT_EQ(back.start, 83u);
  EXPECT_EQ(back.end, 96u);
  EXPECT_EQ(RealignBlock(100, 66, 17).Length(), 0u);
  EXPECT_EQ(RealignBlock(100, 60, 17).start, 49u);
}

}  // namespace
}  // namespace vornhelm
