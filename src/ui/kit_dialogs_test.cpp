/*
 * Tests KitDialogs over a scripted terminal whose ScreenAtEvent(n) gives the screen as it was when
 * the nth event was read, so a dialog's look while it waits can be checked after it has returned.
 * Each test builds a fresh Dialogs: library messages 7 and 8 for prompts and questions, and viewer
 * hooks driven by the viewer flag. The position-line hook counts its calls and writes a marker at
 * column 40 of the status row, so a test can see both that it ran and that its text survived. The
 * screens are 80 by 25: row 23 is the status row and row 24 the bottom row.
 */
#include "ui/kit_dialogs.h"

#include <gtest/gtest.h>

#include "ui/scripted_terminal.h"

namespace vornhelm {
namespace {

struct Dialogs {
  ScriptedTerminal term;
  Kit kit{term};
  KitDialogs ui{kit};
  // Read by the viewer-shown hook; tests flip it to move StatusLine and MessageBox between their
  // two layouts.
  bool viewer = false;
  int positionRedraws = 0;

  Dialogs() {
    Library lib;
    lib.messages[7] = "Name of the file:";
    lib.messages[8] = "Delete it?";
    kit.SetLibrary(lib);
    ui.SetViewerHooks([this] { return viewer; },
                      [this] {
                        ++positionRedraws;
                        kit.Write(kit.StatusRow(), 40, "Pos 123", kRoleStatus);
                      });
  }
  // The border columns of the box whose top edge is on `row` while the
  // first event was read.
  std::pair<size_t, size_t> BoxEdges(int row) const {
    // On a box's top border row the first and last '+' are its two corners.
    const std::string& line = term.ScreenAtEvent(0)[static_cast<size_t>(row)];
    return {line.find('+'), line.rfind('+')};
  }
  std::string Row(size_t event, int row) const {
    return term.ScreenAtEvent(event)[static_cast<size_t>(row)];
  }
};

// Each case is traced through MessageBox's sizing: "Found" gives 9 columns, raised to 20 and
// centred at 30 to 49; 36 'z' give 40, centred at 20 to 59; 90 'x' give 94, cut to 80.
TEST(MessageBox, WidthFollowsTheFirstLine) {
  struct Case {
    std::string text;
    size_t left, right;  // border columns of the centred box
  } cases[] = {
      {"Found", 30, 49},                        // too narrow: 20 columns
      {std::string(90, 'x'), 0, 79},            // too wide: the screen's width
      {"Short\n" + std::string(70, 'y'), 30, 49},  // only the first line counts
      {std::string(36, 'z'), 20, 59},           // text + 4
  };
  for (const Case& c : cases) {
    Dialogs d;
    d.term.Key('x');
    d.ui.MessageBox(c.text);
    EXPECT_EQ(d.BoxEdges(10), std::make_pair(c.left, c.right)) << c.text;
    // A 5-row box centred on 25 rows has its top at row 10 and its bottom corner at row 14.
    EXPECT_EQ(d.Row(0, 14)[c.left], '+');  // five rows high
  }
}

// "Record count" (12 characters) sizes the box to 20 columns, so text wraps at 16; the rest wraps
// into "is wrong in the" and "header of this", and "file" would need a fourth row and is dropped.
TEST(MessageBox, WrapsWithinTheWindowAndShowsThePrompt) {
  Dialogs d;
  d.term.Key(kKeyEnter);
  d.ui.MessageBox("Record count\nis wrong in the header of this file");
  EXPECT_EQ(d.Row(0, 11).substr(30, 20), "| Record count     |");
  EXPECT_EQ(d.Row(0, 12).substr(30, 20), "| is wrong in the  |");
  EXPECT_EQ(d.Row(0, 13).substr(30, 20), "| header of this   |");
  EXPECT_EQ(d.Row(0, 23).substr(0, 42), "Press any key or mouse to exit this window");
  // Closed: the screen is as before, status row cleared.
  EXPECT_EQ(ScreenRow(d.kit.screen(), 11), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(d.kit.screen(), 23), std::string(80, ' '));
}

// The first box takes the click's press and release, leaving 'a' for the second box.
TEST(MessageBox, ClosesOnOneKeyOrOneClick) {
  Dialogs d;
  d.term.Click(12, 40).Key('a');
  d.ui.MessageBox("Found");
  EXPECT_EQ(d.term.Remaining(), 1u);  // press and release, the key is left
  d.ui.MessageBox("Found");
  EXPECT_EQ(d.term.Remaining(), 0u);
}

// With the viewer shown only columns 0 to 34 are cleared and written; the 'V's from column 35 on
// stay.
TEST(StatusLine, LeavesTheViewerPartOfTheRowAlone) {
  Dialogs d;
  d.kit.Write(23, 0, std::string(80, 'V'), kRoleStatus);
  d.viewer = true;
  d.ui.StatusLine("Searching");
  const std::string row = ScreenRow(d.kit.screen(), 23);
  EXPECT_EQ(row.substr(0, 35), "Searching" + std::string(26, ' '));
  EXPECT_EQ(row.substr(35), std::string(45, 'V'));

  // With the viewer gone an empty text clears the whole row.
  d.viewer = false;
  d.ui.StatusLine("");
  EXPECT_EQ(ScreenRow(d.kit.screen(), 23), std::string(80, ' '));
  EXPECT_EQ(d.kit.CurrentPalette(), 0);  // the caller's palette is back
}

TEST(StatusLine, KeepsTheCallersPalette) {
  Dialogs d;
  d.kit.SelectPalette(6);
  d.ui.StatusLine("x");
  EXPECT_EQ(d.kit.CurrentPalette(), 6);
}

TEST(MessageBox, RedrawsTheViewerPositionLineWhenTheViewerIsShown) {
  Dialogs d;
  d.viewer = true;
  d.term.Key('x');
  d.ui.MessageBox("Found");
  EXPECT_EQ(d.positionRedraws, 1);
  // The marker is written after the status row was cleared, so it is still on screen at the end.
  EXPECT_EQ(ScreenRow(d.kit.screen(), 23).substr(40, 7), "Pos 123");

  d.viewer = false;
  d.term.Key('x');
  d.ui.MessageBox("Found");
  EXPECT_EQ(d.positionRedraws, 1);
}

// Each case types keys, then checks the result, the buffer, and that every scripted key was read;
// the buffer starts non-empty to show InputLine empties it first. The editing case: "ac", Left
// puts the cursor before 'c', 'b' gives "abc", End then Backspace removes 'c'.
TEST(InputLine, ReturnsWhatWasTypedOrEscape) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    uint16_t flags;
    int result;
    std::string buffer;
  } cases[] = {
      {"Enter on an empty field", {kKeyEnter}, 0, 0, ""},
      {"Escape after typing", {'a', 'b', kKeyEscape}, 0, kInputEscaped, ""},
      {"upper case", {'d', 'a', 't', 'a', kKeyEnter}, 0xC000, 0, "DATA"},
      {"space to underscore", {'a', ' ', 'b', kKeyEnter}, 0x4000, 0, "a_b"},
      {"file-name characters refused", {'a', '*', '?', 'b', kKeyEnter}, 0x2000, 0, "ab"},
      {"editing keys", {'a', 'c', kKeyLeft, 'b', kKeyEnd, kKeyBackspace, kKeyEnter}, 0, 0, "ab"},
  };
  for (const Case& c : cases) {
    Dialogs d;
    for (int k : c.keys) d.term.Key(k);
    std::string buffer = "left over";
    EXPECT_EQ(d.ui.InputLine(7, buffer, 82, c.flags), c.result) << c.name;
    EXPECT_EQ(buffer, c.buffer) << c.name;
    EXPECT_EQ(d.term.Remaining(), 0u) << c.name;
  }
}

// A centred 60-column box on 80 columns has its corners at 10 and 69; the top border is row 18 and
// the prompt shows on row 19.
TEST(InputLine, ShowsThePromptAtRow18AtLeast60Wide) {
  Dialogs d;
  d.term.Key(kKeyEnter);
  std::string buffer;
  d.ui.InputLine(7, buffer, 82, 0);
  const std::string top = d.Row(0, 18);
  EXPECT_EQ(top.find('+'), 10u);
  EXPECT_EQ(top.rfind('+'), 69u);
  EXPECT_NE(d.Row(0, 19).find("Name of the file:"), std::string::npos);
}

// 73 characters overflow the visible field, so the view on row 20 must scroll; the last event read
// is the Enter.
TEST(InputLine, FieldScrollsSidewaysForLongText) {
  Dialogs d;
  const std::string longName(70, 'n');
  d.term.Type(longName + "END").Key(kKeyEnter);
  std::string buffer;
  EXPECT_EQ(d.ui.InputLine(7, buffer, 82, 0), 0);
  EXPECT_EQ(buffer, longName + "END");
  // While the last key was read, the end of the text was on view.
  EXPECT_NE(d.Row(d.term.EventsRead() - 1, 20).find("nnEND"), std::string::npos);
}

// Right moves the choice from Yes to No; the hot letters work in either case.
TEST(Confirm, AnswersForMessagesAndSlots) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int defaultChoice;
    int result;
  } cases[] = {
      {"Enter on default Yes", {kKeyEnter}, 1, kConfirmYes},
      {"Enter on default No", {kKeyEnter}, 0, kConfirmNo},
      {"Right then Enter", {kKeyRight, kKeyEnter}, 1, kConfirmNo},
      {"hot letter Y", {'y'}, 0, kConfirmYes},
      {"hot letter N", {'N'}, 1, kConfirmNo},
      {"Escape", {kKeyEscape}, 1, kConfirmEscape},
  };
  for (const Case& c : cases) {
    Dialogs d;
    for (int k : c.keys) d.term.Key(k);
    EXPECT_EQ(d.ui.Confirm(8, kCentred, kCentred, c.defaultChoice), c.result) << c.name;
  }
  // The question comes from a user slot rather than the library, through Message.
  Dialogs d;
  d.ui.SetUserMessage(kSlotQuestion, " Confirm to delete C:\\X.DBF");
  d.term.Key(kKeyEscape);
  d.ui.Confirm(kSlotQuestion, kCentred, kCentred, 0);
  bool shown = false;
  // Event 0 is the Escape, read while the box was on screen.
  for (const std::string& row : d.term.ScreenAtEvent(0))
    shown = shown || row.find("Confirm to delete C:\\X.DBF") != std::string::npos;
  EXPECT_TRUE(shown);
}

// ReadKey does not pair a press with its release, so the click yields two keys before F10.
TEST(ReadKey, ReportsMouseButtonsAsTwoKeys) {
  Dialogs d;
  d.term.Click(3, 3).Key(kKeyF10);
  EXPECT_EQ(d.ui.ReadKey(), kKeyMousePress);
  EXPECT_EQ(d.ui.ReadKey(), kKeyMouseRelease);
  EXPECT_EQ(d.ui.ReadKey(), kKeyF10);
}

// Event 1 is the Escape read inside the help window; event 2, the Enter, must see exactly the
// screen of event 0, so the help left nothing behind.
TEST(WaitEvent, HelpIsNoAnswerAndLeavesTheScreenAsItWas) {
  Dialogs d;
  HelpFile help;
  help.texts[0xC0AA] = {"About this question", "Enter goes on, Esc stops."};
  d.kit.SetHelpFile(help);
  d.kit.PushHelp(0xC0AA);
  // The same text window is on screen for all three events.
  const int window = d.ui.OpenTextWindow(5, 0, 4, 80, {" Press Enter to go on or ESC to stop."}, true);
  d.term.Key(kKeyF1).Key(kKeyEscape).Key(kKeyEnter);
  EXPECT_EQ(d.ui.WaitEvent(), kKeyEnter);  // F1 and the Esc that closed the help answer nothing
  d.ui.CloseTextWindow(window);
  auto shows = [&](size_t event, const std::string& text) {
    for (const std::string& row : d.term.ScreenAtEvent(event))
      if (row.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shows(1, "About this question"));
  EXPECT_EQ(d.term.ScreenAtEvent(2), d.term.ScreenAtEvent(0));
}

// While the confirm box and the message box each wait for their key, no "Busy" is on screen; after
// both, the kit is still busy and its sign is back on the bottom row.
TEST(Busy, NeverStaysBehindAQuestion) {
  Dialogs d;
  d.ui.Busy(true);
  d.term.Key('n').Key('x');
  EXPECT_EQ(d.ui.Confirm(8, kCentred, kCentred, 0), kConfirmNo);
  d.ui.MessageBox("Something happened");
  for (size_t event : {0, 1})
    for (const std::string& row : d.term.ScreenAtEvent(event)) EXPECT_EQ(row.find("Busy"), std::string::npos) << row;
  // The work goes on after the answers: the sign is back.
  EXPECT_TRUE(d.kit.Busy());
  EXPECT_NE(ScreenRow(d.kit.screen(), 24).find("Busy"), std::string::npos);
}

}  // namespace
}  // namespace vornhelm
