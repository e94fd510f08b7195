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
  EXPECT_EQ(f.kit.CurrentWindow(), outer);
  f.kit.CloseWindow(outer);
  EXPECT_EQ(ScreenText(f.kit.screen()), before);
  EXPECT_EQ(f.kit.CurrentWindow(), -1);
}

TEST(Windows, RefuseWhenTheStackIsFull) {
  Fixture f;
  for (int i = 0; i < Kit::kMaxWindows; ++i)
    ASSERT_GE(f.kit.OpenWindow({0, 0, 3, 3, "", true, kRoleNormal}), 0);
  EXPECT_EQ(f.kit.OpenWindow({0, 0, 3, 3, "", true, kRoleNormal}), -1);
}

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

TEST(Quit, TheQuitKeyGoesToTheHandler) {
  Fixture f;
  int asked = 0;
  f.kit.SetQuitHandler([&] { ++asked; });
  f.term.Key(kKeyQuit).Key('a');
  EXPECT_EQ(f.kit.DialogEvent().key, 'a');
  EXPECT_EQ(asked, 1);
}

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
