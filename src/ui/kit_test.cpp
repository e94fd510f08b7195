/*
 * Tests the Kit directly over a scripted terminal on an 80 by 25 screen. Most tests drive one
 * service and read back the screen text with ScreenRow or the kit's state; the help and quit tests
 * go through DialogEvent, whose handling happens between the scripted keys and shows in the
 * screens recorded per event.
 */
#include "ui/kit.h"

#include <gtest/gtest.h>

#include "ui/cp437.h"
#include "ui/scripted_terminal.h"

namespace vornhelm {
namespace {

struct Fixture {
  ScriptedTerminal term;
  Kit kit{term};
};

// Spot-checks the code-page mapping at a few byte values, including both ends of the range, and
// the UTF-8 encoder on one three-byte character.
TEST(Cp437, MapsTheGlyphsTheKitDraws) {
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(Cp437ToUnicode(0x04), U'\u2666');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(Cp437ToUnicode(0x84), U'\u00E4');
  EXPECT_EQ(Cp437ToUnicode(0xC4), U'\u2500');
  EXPECT_EQ(Cp437ToUnicode(0xDA), U'\u250C');
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
  std::string utf8;
  AppendUtf8(utf8, U'\u2500');
  EXPECT_EQ(utf8, "\xE2\x94\x80");
}

// A 5 by 20 box centred on 80 by 25 lands at row 10, column 30. The inner window starts at row 9,
// so its middle row crosses the outer title at columns 35 to 44. WriteIn at inner row 1 of outer
// reaches screen row 12 and is cut after 18 columns.
TEST(Windows, SaveWhatTheyCoverAndPutItBack) {
  Fixture f;
  f.kit.Write(10, 0, std::string(80, '#'), kRoleNormal);
  const auto before = ScreenText(f.kit.screen());
  const int outer = f.kit.OpenWindow({kCentre, kCentre, 5, 20, "Title", true, kRoleNormal});
  EXPECT_EQ(ScreenRow(f.kit.screen(), 10).substr(30, 20), "+----- Title ------+");
  const int inner = f.kit.OpenWindow({9, 35, 3, 10, "", true, kRoleNormal});
  EXPECT_EQ(f.kit.CurrentWindow(), inner);
  const Window* w = f.kit.GetWindow(outer);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->row, 10);
  EXPECT_EQ(w->column, 30);
  EXPECT_EQ(ScreenRow(f.kit.screen(), 10).substr(30, 20), "+----|        |----+");
  f.kit.WriteIn(outer, 1, 0, "a text longer than the window", kRoleNormal);
  EXPECT_EQ(ScreenRow(f.kit.screen(), 12).substr(30, 20), "|a text longer than|");
  f.kit.CloseWindow(inner);
  // Closing the top window makes the one below current; closing the last leaves -1.
  EXPECT_EQ(f.kit.CurrentWindow(), outer);
  f.kit.CloseWindow(outer);
  EXPECT_EQ(ScreenText(f.kit.screen()), before);
  EXPECT_EQ(f.kit.CurrentWindow(), -1);
}

// Windows are layers that keep their own contents: a write to the covered window shows only
// outside the one above, and the rest appears once that one closes.
TEST(Windows, EachKeepsWhatItDrewWhileCovered) {
  Fixture f;
  f.kit.Write(11, 0, std::string(80, '#'), kRoleNormal);
  const int below = f.kit.OpenWindow({8, 10, 6, 60, "", true, kRoleNormal});   // rows 8-13
  const int above = f.kit.OpenWindow({10, 30, 3, 20, "", true, kRoleNormal});  // rows 10-12, columns 30-49
  // Drawn into the covered window, by its id and by screen position once
  // selected: only what lies outside the window above shows now.
  f.kit.WriteIn(below, 2, 0, std::string(58, 'b'), kRoleNormal);  // row 11
  f.kit.SelectWindow(below);
  f.kit.Write(12, 11, std::string(58, 'c'), kRoleNormal);
  f.kit.SelectWindow(above);
  f.kit.Write(11, 31, "above", kRoleNormal);
  EXPECT_EQ(ScreenRow(f.kit.screen(), 11).substr(10, 60),
            "|" + std::string(19, 'b') + "|above" + std::string(13, ' ') + "|" + std::string(19, 'b') + "|");
  f.kit.CloseWindow(above);
  EXPECT_EQ(ScreenRow(f.kit.screen(), 11).substr(10, 60), "|" + std::string(58, 'b') + "|");
  EXPECT_EQ(ScreenRow(f.kit.screen(), 12).substr(10, 60), "|" + std::string(58, 'c') + "|");
  // A window opened beneath the others shows only where nothing covers it.
  const int ground = f.kit.OpenWindow({0, 0, 20, 80, "", false, kRoleNormal, true});
  f.kit.WriteIn(ground, 11, 0, std::string(80, 'g'), kRoleNormal);
  EXPECT_EQ(ScreenRow(f.kit.screen(), 11), std::string(10, 'g') + "|" + std::string(58, 'b') + "|" +
                                               std::string(10, 'g'));
  f.kit.CloseWindow(below);
  EXPECT_EQ(ScreenRow(f.kit.screen(), 11), std::string(80, 'g'));
  f.kit.CloseWindow(ground);
  EXPECT_EQ(ScreenRow(f.kit.screen(), 11), std::string(80, '#'));
}

// Forty windows open; the forty-first gets -1.
TEST(Windows, RefuseWhenTheStackIsFull) {
  Fixture f;
  for (int i = 0; i < Kit::kMaxWindows; ++i)
    ASSERT_GE(f.kit.OpenWindow({0, 0, 3, 3, "", true, kRoleNormal}), 0);
  EXPECT_EQ(f.kit.OpenWindow({0, 0, 3, 3, "", true, kRoleNormal}), -1);
}

// The second Key argument marks 'b' as typed ahead; a queued key is read before any scripted one,
// and reading past the script's end throws ScriptEnded.
TEST(Events, QueuedKeysComeFirstAndOnlyTypedAheadKeysWait) {
  Fixture f;
  f.term.Key('a').Key('b', true);
  EXPECT_FALSE(f.kit.KeyWaiting());  // 'a' is meant for a later dialog
  f.kit.QueueKey(kKeyF3);
  EXPECT_TRUE(f.kit.KeyWaiting());
  EXPECT_EQ(f.kit.ReadEvent().key, kKeyF3);
  EXPECT_EQ(f.kit.ReadEvent().key, 'a');
  EXPECT_TRUE(f.kit.KeyWaiting());
  EXPECT_EQ(f.kit.ReadEvent().key, 'b');
  EXPECT_THROW(f.kit.ReadEvent(), ScriptEnded);
}

// Slots run from -2 to -11; a number with no text still yields a text naming it, and system
// messages have built-in wording.
TEST(Messages, NumbersAndUserSlots) {
  Fixture f;
  Library lib;
  lib.messages[10] = "No file";
  f.kit.SetLibrary(lib);
  f.kit.SetUserMessage(-2, "TEST.DBF");
  f.kit.SetUserMessage(-11, "last slot");
  f.kit.SetUserMessage(-12, "no such slot");
  EXPECT_EQ(f.kit.Message(10), "No file");
  EXPECT_EQ(f.kit.Message(-2), "TEST.DBF");
  EXPECT_EQ(f.kit.Message(-11), "last slot");
  EXPECT_NE(f.kit.Message(11).find("11"), std::string::npos);  // a missing text says which
  EXPECT_EQ(f.kit.SystemText(kSysYes), "Yes");
}

// The pushed context wins over the default; event 1 is the Escape read while help showed the file
// list text.
TEST(Help, F1ShowsTheTextOfTheCurrentContext) {
  Fixture f;
  f.kit.SetHelpFile(HelpFile::Parse("@help 0xC018 Main\nmain menu text\n@help 0xC013 Files\nfile list text\n"));
  f.kit.SetDefaultHelp(0xC018);
  f.kit.PushHelp(0xC013);
  f.term.Key(kKeyF1).Key(kKeyEscape).Key('z');
  EXPECT_EQ(f.kit.DialogEvent().key, 'z');  // help came and went on the way
  bool shown = false;
  for (const std::string& row : f.term.ScreenAtEvent(1))
    shown = shown || row.find("file list text") != std::string::npos;
  EXPECT_TRUE(shown);
  f.kit.PopHelp();
  EXPECT_EQ(f.kit.CurrentHelp(), 0xC018);
  f.kit.PopHelp();  // popping past the bottom keeps the default
  EXPECT_EQ(f.kit.CurrentHelp(), 0xC018);
}

// The quit key runs the handler once and is not returned; the next key is.
TEST(Quit, TheQuitKeyGoesToTheHandler) {
  Fixture f;
  int asked = 0;
  f.kit.SetQuitHandler([&] { ++asked; });
  f.term.Key(kKeyQuit).Key('a');
  EXPECT_EQ(f.kit.DialogEvent().key, 'a');
  EXPECT_EQ(asked, 1);
}

// Eleven pushes succeed above the bottom list and the twelfth fails; popping more times than
// pushed leaves the bottom list.
TEST(ListContexts, NestAtMostElevenDeep) {
  ListContexts lists;
  lists.Current().push_back("bottom");
  for (int i = 0; i < ListContexts::kMaxDepth; ++i) {
    ASSERT_TRUE(lists.Push());
    lists.Current().push_back("entry " + std::to_string(i));
  }
  EXPECT_FALSE(lists.Push());
  EXPECT_EQ(lists.Depth(), 11);
  EXPECT_EQ(lists.Current(), std::vector<std::string>{"entry 10"});
  lists.Pop();
  EXPECT_EQ(lists.Current(), std::vector<std::string>{"entry 9"});
  for (int i = 0; i < 12; ++i) lists.Pop();
  EXPECT_EQ(lists.Current(), std::vector<std::string>{"bottom"});
}

// SetBusy redraws at once, without DrawStatusBar: the sign fills the last six columns of row 24
// and is blanked when cleared.
TEST(StatusBar, BusyIndicatorComesAndGoes) {
  Fixture f;
  f.kit.SetStatusBar("F1 Help", "VORNHELM");
  f.kit.DrawStatusBar();
  EXPECT_EQ(ScreenRow(f.kit.screen(), 24).substr(0, 8), " F1 Help");
  f.kit.SetBusy(true);
  EXPECT_EQ(ScreenRow(f.kit.screen(), 24).substr(74), " Busy ");
  f.kit.SetBusy(false);
  EXPECT_EQ(ScreenRow(f.kit.screen(), 24).substr(74), "      ");
}

}  // namespace
}  // namespace vornhelm
