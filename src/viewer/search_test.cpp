/*
 * Exercises goto in the byte and record views, TextSearch on a raw file of dots with texts placed
 * at chosen 1-based positions and on a table, and ByteSearch's hexadecimal input. After each
 * command the tests check the cursor, the window top, the dialog log and that the mode bits are as
 * they were.
 */
#include "viewer/search.h"

#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "testing/test_program.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

// A raw file of dots with texts put at chosen positions.
struct Raw {
  explicit Raw(size_t size, uint32_t mode, std::vector<std::pair<uint32_t, std::string>> texts = {})
      : bytes(size, '.') {
    // The positions are 1-based, so a text placed at 500 starts at vector index 499.
    for (auto& [at, text] : texts) std::copy(text.begin(), text.end(), bytes.begin() + (at - 1));
    t.Put("R.DBF", bytes);
    EXPECT_EQ(t.Open("R.DBF"), 0);
    t.p.SetState(mode | ViewerShown);
    t.ui.log.clear();
  }
  std::vector<uint8_t> bytes;
  TestProgram t;
};

TEST(Goto, ByteViewsByPositionAndAgain) {
  struct Case {
    const char* text;
    std::vector<uint32_t> positions;  // after the command, then after each again
  } cases[] = {
      {"+16", {17, 33, 49}},
      {"16", {16, 16}},
      {"40000", {40000, 40000}},
      {"-5", {1}},  // refused: stays
  };
  for (const Case& c : cases) {
    Raw r(100000, CharView);
    Program& p = r.t.p;
    r.t.ui.inputAnswers = {c.text};
    GotoCommand(p, false);
    EXPECT_EQ(p.view.position, c.positions[0]) << c.text;
    for (size_t i = 1; i < c.positions.size(); ++i) {
      GotoCommand(p, true);
      EXPECT_EQ(p.view.position, c.positions[i]) << c.text;
    }
    EXPECT_TRUE(p.State(CharView));
    EXPECT_FALSE(p.State(RecordMode | ViewerFrozen));
    // The window top lands on a 64-byte step.
    EXPECT_EQ((p.view.windowTop - 1) % 64, 0u) << c.text;
  }
}

TEST(Goto, RefusedMovesSayWhyAndLeaveTheView) {
  Raw r(3000, CharView);
  Program& p = r.t.p;
  // 5000 passes the end of a 3000-byte file and -1 passes its start. Escape and "abc" both read as
  // 0, so there is no move and no box.
  r.t.ui.inputAnswers = {"5000", "-1", "\x1b", "abc"};
  EXPECT_EQ(GotoCommand(p, false), kViewAtEnd);
  EXPECT_EQ(GotoCommand(p, false), kViewAtStart);
  EXPECT_EQ(GotoCommand(p, false), 0);
  EXPECT_EQ(GotoCommand(p, false), 0);
  EXPECT_EQ(p.view.position, 1u);
  const std::vector<std::string> expected = {
      "input #424 -> 5000", "box: Attempt to move beyond end of file; No move made.",
      "input #424 -> -1",   "box: Attempt to move beyond start of file; No move made.",
      "input #424 -> \x1b", "input #424 -> abc"};
  EXPECT_EQ(r.t.ui.Dialogs(), expected);
  EXPECT_TRUE(p.State(CharView));
}

TEST(Goto, RecordViewsByRecordNumber) {
  TestProgram t;
  TableBuilder table;
  table.Field("NAME", 'C', 9);
  for (int i = 0; i < 50; ++i) table.Row({"r" + std::to_string(i)});
  t.Put("T.DBF", table.Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  Program& p = t.p;
  p.ClearState(CharView);
  p.SetState(RecordMode | ViewerShown);
  // One 9-byte field gives a 65-byte header and 10-byte records (flag plus 9), so record 1 starts
  // at 66.
  const uint32_t first = 65 + 1;
  t.ui.inputAnswers = {"3", "+2"};
  GotoCommand(p, false);
  // "3" is absolute and lands on record 3 at 86.
  EXPECT_EQ(p.view.position, first + 2 * 10);
  p.view.position += 4;  // inside record 3
  GotoCommand(p, false);
  EXPECT_EQ(p.view.position, first + 4 * 10);
  // Again reuses "+2" from record 5 and reaches record 7.
  GotoCommand(p, true);
  EXPECT_EQ(p.view.position, first + 6 * 10);
  EXPECT_EQ(t.ui.Dialogs().front(), "input #425 -> 3");
}

TEST(TextSearch, FindsWrapsAndRestores) {
  const uint32_t w = kFillSize;
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, std::string>> texts;
    uint32_t from;
    bool again;
    uint32_t found;  // 0: no match, the view goes back to `from`
  } cases[] = {
      {"at the current position itself", {{500, "KEY"}}, 500, false, 500},
      {"again starts one byte on", {{500, "KEY"}, {900, "KEY"}}, 500, true, 900},
      {"in a later window", {{3 * w + 10, "KEY"}}, 100, false, 3 * w + 10},
      {"across two loads: not found", {{w - 1, "KEY"}}, 1, false, 0},
      {"before the start: wraps around", {{50, "KEY"}}, 70000, false, 50},
      {"nowhere", {}, 40000, false, 0},
  };
  for (const Case& c : cases) {
    Raw r(100000, CharView, c.texts);
    Program& p = r.t.p;
    if (c.from > 1) {
      ASSERT_EQ(ViewMove(p, c.from - 1), 0);
    }
    const uint32_t top = p.view.windowTop;
    p.view.searchText = "KEY";
    r.t.ui.inputAnswers = {"KEY"};
    EXPECT_EQ(TextSearch(p, c.again), 0) << c.what;
    EXPECT_EQ(r.t.ui.log.back(), c.found ? "status: Found" : "status: no match") << c.what;
    EXPECT_EQ(p.view.position, c.found ? c.found : c.from) << c.what;
    if (!c.found) {
      EXPECT_EQ(p.view.windowTop, top) << c.what;
    }
    EXPECT_TRUE(p.view.Holds(p.view.position)) << c.what;
    EXPECT_TRUE(p.State(CharView)) << c.what;
    EXPECT_FALSE(p.State(RecordMode | ViewerFrozen)) << c.what;
  }
}

TEST(TextSearch, RecordViewsNeedTheRecordBufferAndLandOnTheRecord) {
  {
    Raw r(1000, RecordMode);
    EXPECT_EQ(TextSearch(r.t.p, false), kSearchNoRecordBuffer);
    EXPECT_EQ(r.t.ui.Dialogs(), std::vector<std::string>{"box: Header invalid, operation aborted"});
  }
  TestProgram t;
  TableBuilder table;
  table.Field("NAME", 'C', 9);
  for (int i = 0; i < 50; ++i) table.Row({"r" + std::to_string(i)});
  t.Put("T.DBF", table.Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  t.p.ClearState(CharView);
  t.p.SetState(RecordMode | ViewerShown);
  t.ui.inputAnswers = {"r17"};
  EXPECT_EQ(TextSearch(t.p, false), 0);
  // "r17" first matches inside record 18, and the cursor goes to that record's start.
  EXPECT_EQ(t.p.view.position, 66u + 17 * 10);  // the start of record 18
}

TEST(ByteSearch, LowByteOfAHexadecimalNumberWithoutWrapAround) {
  struct Case {
    const char* text;
    uint32_t from;
    const char* status;
    uint32_t position;
  } cases[] = {
      {"1a2b", 1, "status: Found", 70001},
      {"2B", 70002, "status: no match through EOF", 70002},
      {"0x41", 1, "status: no match through EOF", 1},
  };
  for (const Case& c : cases) {
    Raw r(100000, ByteEditMode);
    r.bytes[70000] = 0x2B;
    r.t.Put("R.DBF", r.bytes);
    // The file is rewritten after opening, and the view goes to position 1 before any move.
    ASSERT_EQ(ViewGoTo(r.t.p, 1), 0);
    if (c.from > 1) {
      ASSERT_EQ(ViewMove(r.t.p, c.from - 1), 0);
    }
    r.t.ui.inputAnswers = {c.text};
    ByteSearch(r.t.p, false);
    EXPECT_EQ(r.t.ui.log.back(), c.status) << c.text;
    EXPECT_EQ(r.t.p.view.position, c.position) << c.text;
    // The byte under the cursor equals the file's byte, so the buffer holds the cursor position
    // after a match and after a miss.
    EXPECT_EQ(r.t.p.view.At(r.t.p.view.position), r.bytes[r.t.p.view.position - 1]) << c.text;
    EXPECT_TRUE(r.t.p.State(ByteEditMode));
    EXPECT_FALSE(r.t.p.State(ViewerFrozen));
  }
  Raw r(100, ByteEditMode);
  // "xyz" holds no hexadecimal digit, so the search stops with the invalid-input box.
  r.t.ui.inputAnswers = {"xyz"};
  ByteSearch(r.t.p, false);
  EXPECT_EQ(r.t.ui.log.back(), "box: Invalid input.");
}

}  // namespace
}  // namespace vornhelm
