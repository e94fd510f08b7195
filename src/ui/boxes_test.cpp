#include "ui/boxes.h"

#include <gtest/gtest.h>

#include "ui/kit.h"
#include "ui/pick_list.h"
#include "ui/scripted_terminal.h"

namespace vornhelm {
namespace {

struct Fixture {
  ScriptedTerminal term;
  Kit kit{term};
  // Where `text` stood on the screen while event `n` was read.
  std::pair<int, int> Find(size_t n, const std::string& text) const {
    const auto& rows = term.ScreenAtEvent(n);
    for (size_t r = 0; r < rows.size(); ++r)
      if (auto c = rows[r].find(text); c != std::string::npos)
        return {static_cast<int>(r), static_cast<int>(c)};
    return {-1, -1};
  }
};

TEST(ConfirmBox, MouseAndPlacement) {
  Fixture probe;
  probe.term.Key(kKeyEscape);
  EXPECT_EQ(ConfirmBox(probe.kit, "Delete it?", 5, kCentre, 1), kAnswerEscape);
  const auto [row, column] = probe.Find(0, " No ");
  ASSERT_GE(row, 0);
  EXPECT_EQ(probe.Find(0, "Delete it?").first, 6);  // the question under the top border at row 5

  Fixture f;
  f.term.Click(row, column + 1);
  EXPECT_EQ(ConfirmBox(f.kit, "Delete it?", 5, kCentre, 1), kAnswerNo);
  // A press that slides off the item before release chooses nothing.
  Fixture g;
  g.term.Press(row, column + 1).Release(0, 0).Key(kKeyEnter);
  EXPECT_EQ(ConfirmBox(g.kit, "Delete it?", 5, kCentre, 1), kAnswerNo);  // Enter on No
}

TEST(ConfirmBox, FailsWhenNoWindowCanOpen) {
  Fixture f;
  while (f.kit.OpenWindow({0, 0, 3, 3, "", true, kRoleNormal}) >= 0) {
  }
  EXPECT_EQ(ConfirmBox(f.kit, "Sure?", kCentre, kCentre, 1), kAnswerFailed);
}

TEST(PromptInput, F3KeepsTheStartingTextAndTypingReplacesIt) {
  Fixture f;
  std::string text = "FIELD1";
  f.term.Key(kKeyEditField).Type("A").Key(kKeyEnter);
  EXPECT_EQ(PromptInput(f.kit, {kCentre, kCentre, 40, "Field name:", 10, 0x8000}, text),
            kPromptAccepted);
  EXPECT_EQ(text, "FIELD1A");

  Fixture g;
  text = "FIELD1";
  g.term.Type("name").Key(kKeyEnter);
  PromptInput(g.kit, {kCentre, kCentre, 40, "Field name:", 10, 0x8000}, text);
  EXPECT_EQ(text, "NAME");
}

TEST(PromptInput, EscapeAndClicksOutsideLeaveTheTextAlone) {
  Fixture f;
  std::string text = "keep";
  f.term.Type("x").Key(kKeyEscape);
  EXPECT_EQ(PromptInput(f.kit, {kCentre, kCentre, 40, "Name:", 10, 0}, text), kPromptEscaped);
  EXPECT_EQ(text, "keep");
  f.term.Press(0, 0).Release(0, 0);
  EXPECT_EQ(PromptInput(f.kit, {kCentre, kCentre, 40, "Name:", 10, 0}, text), kPromptCancelled);
}

TEST(MessageWindow, WrapsLongTextAndClosesOnAClick) {
  Fixture f;
  const std::string text(200, 'w');
  f.term.Click(1, 1).Key('k');
  MessageWindow(f.kit, "Some words " + text, "Information");
  EXPECT_EQ(f.term.Remaining(), 1u);
  EXPECT_GE(f.Find(0, "Information").first, 0);
  EXPECT_GE(f.Find(0, "Some words").first, 0);
}

TEST(PickList, ChoosesByKeysOrClickAndScrolls) {
  std::vector<std::string> entries;
  for (int i = 0; i < 30; ++i) entries.push_back("entry " + std::to_string(i));
  PickListSpec spec;
  spec.title = "Files";

  Fixture keys;
  keys.term.Key(kKeyPageDown).Key(kKeyDown).Key(kKeyEnter);
  EXPECT_EQ(RunPickList(keys.kit, entries, spec), 11);  // 10 rows a page

  Fixture end;
  end.term.Key(kKeyEnd).Key(kKeyEnter);
  EXPECT_EQ(RunPickList(end.kit, entries, spec), 29);
  EXPECT_GE(end.Find(1, "entry 29").first, 0);
  EXPECT_EQ(end.Find(1, "entry 0 ").first, -1);  // scrolled off

  Fixture escape;
  escape.term.Key(kKeyEscape);
  EXPECT_EQ(RunPickList(escape.kit, entries, spec), -1);

  Fixture click;
  click.term.Click(8, 30);  // centred 12 rows high: the frame on row 6, entries from row 7
  EXPECT_EQ(RunPickList(click.kit, entries, spec), 1);

  Fixture empty;
  empty.term.Key(kKeyEnter).Key(kKeyEscape);
  EXPECT_EQ(RunPickList(empty.kit, {}, spec), -1);  // Enter on nothing is ignored
}

TEST(PickList, TypeAheadAndScrollMarks) {
  const std::vector<std::string> entries = {"  ALPHA.DBF", "  BETA.DBF",  "  BRAVO.DBF", "  CHARLIE.DBF",
                                            "  DELTA.DBF", "  ECHO.DBF",  "  FOX.DBF",   "  GOLF.DBF",
                                            "  HOTEL.DBF", "  INDIA.DBF", "  JULIET.DBF", "  KILO.DBF"};
  PickListSpec spec;
  spec.height = 6;  // four entries a page
  struct Case {
    const char* what;
    std::vector<int> keys;
    int chosen;
  } cases[] = {
      {"a letter moves to the first entry with it", {'d', kKeyEnter}, 4},
      {"again: to the next one, in either case", {'b', 'B', kKeyEnter}, 2},
      {"past the last, round to the first", {'b', 'b', 'b', kKeyEnter}, 1},
      {"a letter no entry has moves nothing", {kKeyDown, 'z', kKeyEnter}, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (int key : c.keys) f.term.Key(key);
    EXPECT_EQ(RunPickList(f.kit, entries, spec), c.chosen) << c.what;
  }
  // The frame marks entries above and below the page (an arrow, '.' in the
  // plain text of the screen) at its right end: at the top only below, in
  // the middle both, at the end only above.
  Fixture marks;
  marks.term.Key('f').Key('k').Key(kKeyEscape);
  EXPECT_EQ(RunPickList(marks.kit, entries, spec), -1);
  const int top = (25 - 6) / 2, bottom = top + 5, mark = (80 - 45) / 2 + 45 - 2;
  auto at = [&](size_t event, int row) { return marks.term.ScreenAtEvent(event)[static_cast<size_t>(row)].substr(static_cast<size_t>(mark), 2); };
  EXPECT_EQ(at(0, top) + at(0, bottom), "-+.+");
  EXPECT_EQ(at(1, top) + at(1, bottom), ".+.+");
  EXPECT_EQ(at(2, top) + at(2, bottom), ".+-+");
}

}  // namespace
}  // namespace vornhelm
