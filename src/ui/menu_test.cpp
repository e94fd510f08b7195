#include "ui/menu.h"

#include <gtest/gtest.h>

#include "ui/kit.h"
#include "ui/scripted_terminal.h"

namespace vornhelm {
namespace {

constexpr char kMenus[] = R"(
menu TEST
  pull 1 F "File"
    item 10 S "Select"
    item 12 R "Reopen" disabled
    item 0 N "Name" form=name
    item 8 X "Exit"
  pull 11 D "Diagnose" help=0xC0D0
    item 18 D "Diagnose file" help=0xC0D1
  bar 16 O "Options" form=opts
end
form name row=5 col=255 height=4 width=30
  field 1 1 1 width=20 length=20 entry=name_entry exit=name_exit
end
form opts row=1 col=20 height=6 width=20
  check 40 0 1 "German" exit=opt_exit
  button 43 1 1 "All graphics" exit=opt_exit
end
)";

struct Fixture {
  ScriptedTerminal term;
  Kit kit{term};
  Menu menu;
  std::vector<std::pair<int, int>> calls;  // (flags, code)
  int answerTo = -100;                     // code whose call leaves with `answer`
  int answer = kMenuLeave;

  Fixture() {
    std::string error;
    auto lib = Library::Parse(kMenus, error);
    EXPECT_TRUE(lib) << error;
    kit.SetLibrary(*lib);
    menu = *kit.LoadMenu("TEST");
  }
  int Run() {
    return RunMenu(kit, menu, [this](MenuCall& call) {
      calls.emplace_back(call.flags, call.code);
      return call.code == answerTo ? answer : kMenuStay;
    });
  }
};

TEST(Menu, ChoosesByKeysAndReportsTheActionsResult) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int leavingCode;
    std::vector<std::pair<int, int>> calls;
  } cases[] = {
      {"hot letters", {'F', 'X'}, 8, {{kMenuChosen, 8}}},
      {"Alt+letter from anywhere", {AltKey('d'), 'd'}, 18, {{kMenuChosen, 18}}},
      {"arrows and Enter", {kKeyDown, kKeyEnter}, 10, {{kMenuChosen, 10}}},
      {"disabled item is skipped", {kKeyEnter, kKeyDown, kKeyDown, kKeyUp, kKeyUp, kKeyEnter},
       10, {{kMenuChosen, 10}}},
      {"Right moves to the next pull-down", {kKeyEnter, kKeyRight, kKeyEnter}, 18,
       {{kMenuChosen, 18}}},
      {"action keeps the menu running", {'F', 'S', 'X'}, 8, {{kMenuChosen, 10}, {kMenuChosen, 8}}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.answerTo = c.leavingCode;
    for (int k : c.keys) f.term.Key(k);
    EXPECT_EQ(f.Run(), kMenuLeave) << c.name;
    EXPECT_EQ(f.calls, c.calls) << c.name;
    EXPECT_EQ(f.term.Remaining(), 0u) << c.name;
  }
}

// F1 explains what is highlighted: a pull-down's item, the bar's item, or
// the default help where an item has none; while a chosen item's action
// runs, its help is the current one; the pull-down is gone before it acts.
TEST(Menu, HelpFollowsTheHighlightAndTheRunningItem) {
  Fixture f;
  f.kit.SetDefaultHelp(0xC0DF);
  HelpFile help;
  help.texts[0xC0D0] = {"The Diagnose menu", "Its items."};
  help.texts[0xC0D1] = {"Diagnose file help", "Tests the file."};
  help.texts[0xC0DF] = {"The main help", "Everything."};
  f.kit.SetHelpFile(help);
  f.answerTo = 8;
  int helpInAction = 0;
  bool pullShownInAction = true;
  f.term.Key(kKeyRight).Key(kKeyF1).Key(kKeyEscape)  // the bar on Diagnose
      .Key(kKeyEnter).Key(kKeyF1).Key(kKeyEscape)    // its pull-down open, on Diagnose file
      .Key(kKeyEnter)                                // chosen
      .Key(kKeyLeft).Key(kKeyF1).Key(kKeyEscape).Key('X');  // File's Select has none
  RunMenu(f.kit, f.menu, [&](MenuCall& call) {
    if (call.code == 18) {
      helpInAction = f.kit.CurrentHelp();
      pullShownInAction = ScreenRow(f.kit.screen(), 2).find("Diagnose file") != std::string::npos;
    }
    return call.code == 8 ? kMenuLeave : kMenuStay;
  });
  auto shows = [&](size_t event, const std::string& text) {
    for (const std::string& row : f.term.ScreenAtEvent(event))
      if (row.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shows(2, "The Diagnose menu"));
  EXPECT_TRUE(shows(5, "Diagnose file help"));
  EXPECT_EQ(f.term.ScreenAtEvent(6), f.term.ScreenAtEvent(4));  // the help gone, the pull-down as it was
  EXPECT_EQ(helpInAction, 0xC0D1);
  EXPECT_FALSE(pullShownInAction);
  EXPECT_TRUE(shows(9, "The main help"));
  EXPECT_EQ(f.kit.HelpDepth(), 0u);
}

TEST(Menu, EscapeOnTheBarAsksTheAction) {
  Fixture f;
  f.answerTo = 11;
  f.answer = kMenuEnd;
  // Escape closes the pull-down first; on the bar it calls with flag 2 and
  // the current bar item, and the action decides.
  f.term.Key('D').Key(kKeyEscape).Key(kKeyEscape);
  EXPECT_EQ(f.Run(), kMenuEnd);
  EXPECT_EQ(f.calls, (std::vector<std::pair<int, int>>{{kMenuEscaped, 11}}));
}

TEST(Menu, DisabledItemsCannotBeChosen) {
  Fixture f;
  f.answerTo = 8;
  f.term.Key('F').Key('R').Key('X');
  f.Run();
  EXPECT_EQ(f.calls, (std::vector<std::pair<int, int>>{{kMenuChosen, 8}}));
  // Enabled again by the program, it acts.
  Fixture g;
  g.answerTo = 12;
  g.menu.Enable(12, true);
  g.term.Key('F').Key('R');
  EXPECT_EQ(g.Run(), kMenuLeave);
}

TEST(Menu, MouseClicksOpenAndChoose) {
  Fixture f;
  f.answerTo = 18;
  // "File" starts at column 1, "Diagnose" at column 8; its pull-down's first
  // item is on row 2.
  f.term.Click(0, 10).Click(2, 12);
  EXPECT_EQ(f.Run(), kMenuLeave);
  EXPECT_EQ(f.calls, (std::vector<std::pair<int, int>>{{kMenuChosen, 18}}));
  EXPECT_NE(f.term.ScreenAtEvent(2)[2].find("Diagnose file"), std::string::npos);
}

TEST(Menu, FormItemsRunTheirFormWithBoundProcedures) {
  Fixture f;
  std::vector<std::string> log;
  f.kit.Bind("name_entry", [&](FieldCall& call) {
    log.push_back("entry");
    call.field.value.clear();
    call.kit.QueueKey(kKeyEditField);
    return -1;
  });
  f.kit.Bind("name_exit", [&](FieldCall& call) {
    log.push_back("exit " + call.field.value);
    call.kit.QueueKey(kKeyEnter);
    return 1;
  });
  f.answerTo = 8;
  f.term.Key('F').Key('N').Type("abc").Key(kKeyEnter).Key('X');
  EXPECT_EQ(f.Run(), kMenuLeave);
  EXPECT_EQ(log, (std::vector<std::string>{"entry", "exit abc"}));
  EXPECT_EQ(f.calls, (std::vector<std::pair<int, int>>{{kMenuChosen, 8}}));  // no code 0 call
}

TEST(Menu, AFormOnTheBarPassesItsItemCodesToTheAction) {
  Fixture f;
  std::vector<uint16_t> actions;
  f.kit.Bind("opt_exit", [&](FieldCall& call) {
    actions.push_back(call.action);
    // As the options procedure does: an unticked box keeps the cursor.
    return call.field.kind == FieldKind::kCheckBox && !(call.action & kActionTicked) ? -1 : 1;
  });
  f.answerTo = 8;
  // Tick German, untick it, choose the button (which ends the form), then
  // leave through File/Exit.
  f.term.Key('O').Key(' ').Key(kKeyEnter).Key(kKeyDown).Key(kKeyEnter).Key('F').Key('X');
  EXPECT_EQ(f.Run(), kMenuLeave);
  EXPECT_EQ(actions, (std::vector<uint16_t>{kActionTicked, 0, 0}));
  EXPECT_EQ(f.calls, (std::vector<std::pair<int, int>>{
                         {kMenuChosen, 40}, {kMenuChosen, 40}, {kMenuChosen, 43},
                         {kMenuChosen, 16}, {kMenuChosen, 8}}));
}

TEST(Menu, BarIsDrawnWithHotLettersAndTheStatusBar) {
  Fixture f;
  f.kit.SetStatusBar("F1 Help", "");
  f.answerTo = 8;
  f.term.Key('F').Key('X');
  f.Run();
  EXPECT_EQ(f.term.ScreenAtEvent(0)[0].substr(0, 30), "  File   Diagnose   Options   ");
  EXPECT_EQ(f.term.ScreenAtEvent(0)[24].substr(0, 8), " F1 Help");
  EXPECT_EQ(f.term.ScreenAtEvent(1)[2].substr(1, 10), "| Select |");
}

}  // namespace
}  // namespace vornhelm

namespace vornhelm {
namespace {

TEST(Menu, BoundKeysChooseTheirCodeAndTheGapSpacesTheBar) {
  std::string error;
  auto lib = Library::Parse(R"(
menu KEYS gap=0
  bar 3 P "Prev"
  bar 2 Q "Quit"
  key 20 PgDn
  key 21 PgUp
end
)", error);
  ASSERT_TRUE(lib) << error;
  ScriptedTerminal term;
  Kit kit{term};
  kit.SetLibrary(*lib);
  Menu menu = *kit.LoadMenu("KEYS");
  std::vector<int> codes;
  term.Key(kKeyPageDown).Key(kKeyPageUp).Key('q');
  RunMenu(kit, menu, [&](MenuCall& call) {
    codes.push_back(call.code);
    return call.code == 2 ? kMenuLeave : kMenuStay;
  });
  EXPECT_EQ(codes, (std::vector<int>{20, 21, 2}));
  EXPECT_EQ(ScreenRow(kit.screen(), 0).substr(0, 13), "  Prev  Quit ");
  EXPECT_FALSE(Library::Parse("menu BAD\n  key 20 Home\nend\n", error));
}

}  // namespace
}  // namespace vornhelm
