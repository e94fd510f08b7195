// `menuaction` through the scripted front: the commands that need a file,
// selecting a file and the panel, the enabling rule, the diagnosis command
// and the commands that answer with a message.
#include <gtest/gtest.h>

#include "app/change_directory.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

const std::string kNoFileOpen = "No input file is open. Choose one with File / Select input file first.";
const std::string kNetworkDrive = "Cannot perform disk checks or unzap on network drive.";

std::vector<uint8_t> Customers() {
  return TableBuilder().Field("NAME", 'C', 10).Field("QTY", 'N', 5)
      .Row({"Alice", "12"}).Row({"Bob", "7"}).Row({"Carol", "300"}).Build();
}

// A dBASE III table with a memo field and its memo file.
void PutMemoTable(ShellFixture& f) {
  f.Put("NOTES.DBF", TableBuilder().Version(0x83).Field("NAME", 'C', 8).Field("NOTE", 'M', 10)
                         .Row({"Ann", "         1"}).Build());
  std::vector<uint8_t> memo(1024, 0);
  memo[0] = 2;  // next free block
  memo[512] = 'x';
  memo[513] = 0x1A;
  memo[514] = 0x1A;
  f.Put("NOTES.DBT", memo);
}

// Chooses the first file of the list through code 10.
void Select(ShellFixture& f) {
  f.term.Key(kKeyEnter);
  f.Command(10);
}

TEST(MenuAction, EveryFileCommandAsksForAFileFirst) {
  ShellFixture f;
  f.Start();
  const int codes[] = {18, 21, 23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 36, 37, 38, 39,
                       40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                       2, 17, 50};  // codes not in the table need a file too
  for (int code : codes) {
    f.term.Key('x');
    const uint32_t before = f.p().StateFlags;
    EXPECT_EQ(f.Command(code), kMenuStay);
    EXPECT_NE(f.LastScreen().find(kNoFileOpen), std::string::npos) << code;
    EXPECT_EQ(f.p().StateFlags, before) << code;
  }
  EXPECT_EQ(f.term.Remaining(), 0u);
  // The menu-only codes do nothing and need nothing.
  for (int code : {1, 11, 14, 15, 16, 99}) EXPECT_EQ(f.Command(code), kMenuStay);
  EXPECT_EQ(f.term.EventsRead(), std::size(codes));
}

TEST(MenuAction, SelectingAFileShowsItsFactsInThePanel) {
  ShellFixture f;
  f.Put("CUST.DBF", Customers());
  f.Start();
  Select(f);
  EXPECT_TRUE(f.p().State(InputOpen));
  EXPECT_EQ(f.p().shell.inputFileName, "CUST.DBF");
  const std::string screen = f.Screen();
  for (const char* text : {"File information", "Input file          CUST.DBF",
                           "Record count        3", "Header length       97",
                           "Field count         2", "Record length       16",
                           "Working directory   C:\\", "Character set       NONE",
                           "Last repair         None", "Cluster size        2048"})
    EXPECT_NE(screen.find(text), std::string::npos) << text;
  // The list showed the file with its size and date.
  EXPECT_NE(f.ScreenAt(0).find("CUST.DBF      146 12/12/2025"), std::string::npos) << f.ScreenAt(0);
}

TEST(MenuAction, ACancelledListLeavesThePreviousFileClosed) {
  ShellFixture f;
  f.Put("CUST.DBF", Customers());
  f.Start();
  Select(f);
  f.term.Key(kKeyEscape);
  f.Command(10);
  EXPECT_FALSE(f.p().State(InputOpen));
  EXPECT_EQ(f.p().shell.inputFileName, "CUST.DBF");
  // The panel shows the closed file: no numbers; code 12 opens it again.
  EXPECT_NE(f.Screen().find("Record count  "), std::string::npos);
  EXPECT_EQ(f.Screen().find("Record count        3"), std::string::npos);
  f.Command(12);
  EXPECT_TRUE(f.p().State(InputOpen));
  EXPECT_NE(f.Screen().find("Record count        3"), std::string::npos);
}

TEST(MenuAction, TheMemoMenuFollowsTheMemoFile) {
  ShellFixture f;
  f.Put("CUST.DBF", Customers());
  PutMemoTable(f);
  f.Start();
  Menu& menu = *f.menu;
  menu.Enable(40, false);
  // CUST.DBF comes first in the list, NOTES.DBF second.
  f.term.Key(kKeyDown).Key(kKeyEnter);
  f.Command(10);
  ASSERT_EQ(f.p().shell.inputFileName, "NOTES.DBF");
  EXPECT_TRUE(menu.Find(40)->enabled);
  for (const MenuItem& item : menu.items) EXPECT_TRUE(item.enabled) << item.label;

  Select(f);
  ASSERT_EQ(f.p().shell.inputFileName, "CUST.DBF");
  EXPECT_FALSE(menu.Find(40)->enabled);
}

TEST(MenuAction, AHostFolderIsNoDiskToCheck) {
  ShellFixture f;
  f.Put("CUST.DBF", Customers());
  f.drive->MakeDirectory({"DATA"});
  f.Start();
  Select(f);
  // The memory drive is a host folder: no disk check and no box about it,
  // the report comes at once (left with Escape) and a note stays on the
  // status row afterwards.
  f.term.Key(kKeyEscape);
  f.Command(18);
  EXPECT_TRUE(f.p().State(DiskChecked | DiskClean));
  EXPECT_TRUE(f.p().State(InputOpen));
  EXPECT_NE(f.Screen().find(kHostFolderNote), std::string::npos) << f.Screen();
  EXPECT_EQ(f.EventsShowing("Busy"), 0);
  // Said once per run: not after the next diagnosis, nor after a change of
  // directory, which asks for the disk check again.
  f.term.Key(kKeyEscape);
  f.Command(18);
  ChangeDirectory(f.p(), "C:\\");
  EXPECT_FALSE(f.p().State(DiskChecked));
  f.term.Key(kKeyEscape);
  f.Command(18);
  EXPECT_TRUE(f.p().State(DiskChecked));
  EXPECT_EQ(f.Screen().find(kHostFolderNote), std::string::npos) << f.Screen();
  EXPECT_EQ(f.EventsShowing(kNetworkDrive), 0);
  EXPECT_EQ(f.term.Remaining(), 0u);
}

TEST(MenuAction, CommandsThatAnswerWithAMessage) {
  struct Case {
    int code;
    std::string shown;
  } cases[] = {
      {28, "No repair is recommended."},  // message 450 while RepairCode is 0
      {34, "VORNHELM examines a dBASE"},  // message 25 in the message window
      {25, "before running external repair"},  // the disk repairs need the disk diagnosis
      {26, "File does not contain a memo field."},  // memo repair on a table without memos
      {27, "before running Uncross repair"},
      {36, "ERROR: file not zapped!"},
      {37, "Cannot perform disk checks or unzap on network drive."},  // a host directory
      {38, "Memo file invalid or unreadable, operation not possible."},
  };
  ShellFixture f;
  f.Put("CUST.DBF", Customers());
  f.Start();
  Select(f);
  for (const Case& c : cases) {
    f.term.Key('x');
    EXPECT_EQ(f.Command(c.code), kMenuStay);
    EXPECT_NE(f.LastScreen().find(c.shown), std::string::npos) << c.code << "\n" << f.LastScreen();
  }
  EXPECT_TRUE(f.p().State(InputOpen));
}

TEST(MenuAction, OptionCodesRefreshThePanel) {
  ShellFixture f;
  f.Put("CUST.DBF", Customers());
  f.Start();
  Select(f);
  f.p().OptionFlags |= kOptFrench | kOptPortuguese;
  f.Command(42);
  EXPECT_NE(f.Screen().find("FRENCH & PORTUGESE LANGUAGE"), std::string::npos);
}

TEST(MenuAction, ExitClosesTheFileAndEndsTheMenu) {
  ShellFixture f;
  f.Put("CUST.DBF", Customers());
  f.Start();
  Select(f);
  f.term.Key('n');
  EXPECT_EQ(f.Command(8), kMenuStay);
  EXPECT_TRUE(f.p().State(InputOpen));
  EXPECT_EQ(f.kit().HelpDepth(), 0u);
  f.term.Key('y');
  EXPECT_EQ(f.Command(13), kMenuEnd);
  EXPECT_FALSE(f.p().State(InputOpen));
}

TEST(MenuAction, EscapeOnTheBarDoesNothing) {
  ShellFixture f;
  f.Start();
  MenuCall call{*f.menu, kMenuEscaped, 8};
  EXPECT_EQ(f.run->MenuAction(call), kMenuStay);
  EXPECT_EQ(f.term.EventsRead(), 0u);
}

}  // namespace
}  // namespace vornhelm
