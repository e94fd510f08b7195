// After a window closes, the screen is what a fresh draw of the windows
// still open shows: no leftovers of what was over them, nothing of theirs
// missing. Each step runs from the main menu with a table open and comes
// back to it; the screen is then compared with one drawn from nothing by a
// second program given the same state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/header_tables.h"
#include "testing/memo_builder.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

std::vector<uint8_t> Table() {
  TableBuilder table;
  table.Field("NAME", 'C', 20).Field("AGE", 'N', 3);
  for (int i = 0; i < 300; ++i) table.Row({"name" + std::to_string(i), std::to_string(i % 100)});
  return table.Build();
}

// Passes the notice, opens T.DBF from the file list and closes the File
// pull-down that comes back: the main menu at rest, its bar on File.
void OpenTable(ScriptedTerminal& term) {
  term.Key(kKeyEnter).Key('s').Key(kKeyEnter).Key(kKeyEscape);
}

// The main screen drawn afresh: a new program, given the state of `ran`,
// starts up, draws the panel once (when `ran` shows one) and runs MAIN,
// with the items `ran` enabled, to rest.
Screen FreshMainScreen(ShellFixture& ran) {
  ShellFixture fresh;
  fresh.Start();
  fresh.term.Key(kKeyEnter);
  fresh.run->StartupNotice();
  Program& p = fresh.p();
  const Program& q = ran.p();
  p.OptionFlags = q.OptionFlags;
  p.StateFlags = q.StateFlags;
  p.RepairCode = q.RepairCode;
  p.shell = q.shell;
  p.file.workingHeader = q.file.workingHeader;
  p.file.fieldCount = q.file.fieldCount;
  p.file.fileSize = q.file.fileSize;
  p.file.fileKind = q.file.fileKind;
  p.file.memoFields = q.file.memoFields;
  fresh.kit().SelectPalette(6);  // as every main-menu command does
  fresh.run->panel().SetLastRepair(ran.run->panel().LastRepair());
  if (ran.run->panel().Shown()) fresh.run->panel().Refresh(p);
  Menu menu = *fresh.kit().LoadMenu("MAIN");
  fresh.run->EnableMenuItems(menu);
  EXPECT_THROW(RunMenu(fresh.kit(), menu, [&](MenuCall& call) { return fresh.run->MenuAction(call); }),
               ScriptEnded);
  return fresh.kit().screen();
}

// What a person sees in a cell: the character, its colour, the background;
// a blank shows no colour of its own.
std::string Seen(const Cell& cell) {
  const bool blank = cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF;
  const uint8_t attr = blank ? static_cast<uint8_t>(cell.attr & 0x70) : cell.attr;
  return std::string(1, static_cast<char>(cell.ch)) + static_cast<char>(attr);
}

// The rows that differ, each shown as it is and as drawn afresh.
std::string Differences(const Screen& shown, const Screen& fresh) {
  std::string report;
  for (int r = 0; r < shown.Rows(); ++r) {
    bool same = true;
    for (int c = 0; c < shown.Columns(); ++c) same = same && Seen(shown.At(r, c)) == Seen(fresh.At(r, c));
    if (same) continue;
    for (const auto& [screen, name] : {std::pair{&shown, "shown"}, std::pair{&fresh, "fresh"}}) {
      report += "row " + std::to_string(r) + " " + name + ": |" + ScreenRow(*screen, r) + "|\n  colours:";
      for (int c = 0; c < screen->Columns(); ++c)
        report += " " + std::to_string(static_cast<unsigned>(static_cast<uint8_t>(Seen(screen->At(r, c))[1])));
      report += "\n";
    }
  }
  return report;
}

TEST(CleanScreen, AfterEachWindowClosesTheScreenIsAFreshDrawOfWhatStaysOpen) {
  const int up = kKeyHome;  // with no pull-down open, Home brings the bar back to File
  // A step whose window takes the screen below the menu bar names a text of
  // that window: while it shows, nothing of the panel may show beside it.
  struct Step {
    const char* name;
    std::function<void(ScriptedTerminal&)> keys;
    const char* screenOfItsOwn = nullptr;
    bool checkDisk = false;  // the diagnosis first tries the disk (refused on this drive)
    std::function<void(ShellFixture&)> files = [](ShellFixture& f) { f.Put("T.DBF", Table()); };
  } steps[] = {
      {"nothing but the table opened", [](ScriptedTerminal&) {}},
      {"byte editor, left with Esc",
       [&](ScriptedTerminal& t) { t.Key(AltKey('E')).Key('b').Key(kKeyEscape).Key(kKeyEscape).Key(up); },
       "Mark Block B"},
      {"binary editor, left with Esc",
       [&](ScriptedTerminal& t) { t.Key(AltKey('E')).Key('i').Key(kKeyEscape).Key(kKeyEscape).Key(up); },
       "TAB switches"},
      // The menu waits on the bar after a diagnosis: no pull-down over the panel.
      {"diagnosis report, closed with Enter",
       [&](ScriptedTerminal& t) { t.Key(AltKey('D')).Key('d').Key(kKeyEnter).Key(up); },
       "No repairs necessary"},
      {"diagnosis in a host folder: no disk check, no box; its note gone with the next report",
       [&](ScriptedTerminal& t) {
         t.Key(AltKey('D')).Key('d').Key(kKeyEnter).Key(kKeyEscape).Key(up);
         t.Key(AltKey('D')).Key('d').Key(kKeyEnter).Key(kKeyEscape).Key(up);
       },
       "No repairs necessary", true},
      {"record editor, left with Quit",
       [&](ScriptedTerminal& t) { t.Key(AltKey('E')).Key('r').Key('e').Key(kKeyEscape).Key('q').Key(kKeyEscape).Key(up); },
       "DELETEFLAG"},
      {"message window over the panel",
       [&](ScriptedTerminal& t) { t.Key(AltKey('D')).Key('i').Key(kKeyEnter).Key(kKeyEscape).Key(up); }},
      {"message box over the panel (no repair chosen yet)",
       [&](ScriptedTerminal& t) { t.Key(AltKey('D')).Key('r').Key(kKeyEnter).Key(kKeyEscape).Key(up); }},
      {"file list, escaped (the table stays closed)",
       [](ScriptedTerminal& t) { t.Key(AltKey('F')).Key('s').Key(kKeyEscape).Key(kKeyEscape); }},
      {"file list, the table chosen again: no pull-down over the panel",
       [](ScriptedTerminal& t) { t.Key(AltKey('F')).Key('s').Key(kKeyEnter); }},
      {"About box",
       [&](ScriptedTerminal& t) { t.Key(AltKey('H')).Key('a').Key(kKeyEnter).Key(kKeyEscape).Key(up); }},
      {"help window", [](ScriptedTerminal& t) { t.Key(kKeyF1).Key(kKeyEscape); }},
      {"options form, escaped",
       [&](ScriptedTerminal& t) { t.Key(AltKey('O')).Key(kKeyEscape).Key(up); }},
      {"output file form, escaped",
       [](ScriptedTerminal& t) { t.Key(AltKey('F')).Key('o').Key(kKeyEscape).Key(kKeyEscape); }},
      {"exit question, answered No",
       [](ScriptedTerminal& t) { t.Key(AltKey('F')).Key('x').Key('n').Key(kKeyEscape); }},
      {"quit key, answered No", [](ScriptedTerminal& t) { t.Key(kKeyQuit).Key('n'); }},
      {"help on an open pull-down's item, then the pull-down closed",
       [&](ScriptedTerminal& t) { t.Key(AltKey('D')).Key(kKeyDown).Key(kKeyF1).Key(kKeyEscape).Key(kKeyEscape).Key(up); }},
      {"record repair, left with Quit",
       [&](ScriptedTerminal& t) { t.Key(AltKey('R')).Key('r').Key('q').Key(kKeyEscape).Key(up); }},
      {"header repair, escaped at its output file prompt",
       [&](ScriptedTerminal& t) { t.Key(AltKey('R')).Key('h').Key(kKeyEscape).Key(kKeyEscape).Key(up); },
       "Enter the name of the output file for the header repair:"},
      {"header repair from a donor, to its end",
       [&](ScriptedTerminal& t) {
         t.Key(AltKey('R')).Key('h').Type("OUT.DBF").Key(kKeyEnter).Key('y').Type("W.DBF").Key(kKeyEnter);
         t.Key(kKeyEnter);            // the donor's header read
         t.Key(kKeyEnter).Key('y');   // the first record placed, the old header's bytes left out
         t.Key('y').Key(kKeyEnter);   // the count, and the repair done
         t.Key(up);
       },
       "DELETEFLAG", false,
       [](ShellFixture& f) {
         std::vector<uint8_t> wrecked = LayoutTable(3);
         WreckHeader(wrecked);
         f.Put("T.DBF", wrecked);
         f.Put("W.DBF", LayoutTable(2, 10));  // the donor, after T.DBF in the list
       }},
      {"memo pointer scan, its texts in a box",
       [&](ScriptedTerminal& t) {
         t.Key(AltKey('M')).Key('p').Key('y').Key(kKeyEscape).Key(kKeyEscape).Key(up);
       },
       "|This routine will analyze the memo field pointers", false,
       [](ShellFixture& f) {
         TableBuilder table;
         table.Version(0x83).Field("NAME", 'C', 4).Field("NOTES", 'M', 10);
         table.Record(" abcd" + MemoPointerText(1)).Record(" efgh" + MemoPointerText(9));
         f.Put("T.DBF", table.Build());
         f.Put("T.DBT", BuildMemoFile(MemoDialect::kDbase3, 512, {"a"}).bytes);
       }},
      {"external repair refused before a disk diagnosis",
       [&](ScriptedTerminal& t) { t.Key(AltKey('R')).Key('x').Key(kKeyEnter).Key(kKeyEscape).Key(up); },
       "before running external repair", true},
  };
  for (const Step& step : steps) {
    ShellFixture f;
    step.files(f);
    if (!step.checkDisk) f.p().OptionFlags |= kOptNoDiskCheck;
    OpenTable(f.term);
    step.keys(f.term);
    // The run is cut where the script ends, before the end of input closes
    // the table, so the screen is the one the last step left.
    f.Start();
    f.run->StartupNotice();
    EXPECT_THROW(f.run->RunMainMenu(), ScriptEnded) << step.name;
    EXPECT_TRUE(f.run->panel().Shown()) << step.name;
    const std::string differences = Differences(f.kit().screen(), FreshMainScreen(f));
    EXPECT_EQ(differences, "") << step.name;
    if (step.screenOfItsOwn) {
      EXPECT_GT(f.EventsShowing(step.screenOfItsOwn), 0) << step.name;
      for (size_t n = 0; n < f.term.EventsRead(); ++n) {
        const std::string screen = f.ScreenAt(n);
        EXPECT_FALSE(screen.find(step.screenOfItsOwn) != std::string::npos &&
                     (screen.find("File information") != std::string::npos ||
                      screen.find("Input file") != std::string::npos))
            << step.name << " shows the panel beside it:\n" << screen;
      }
    }
  }
}

}  // namespace
}  // namespace vornhelm
