// Start-up to the main menu and the ways out: File/Exit, the quit key and
// Ctrl-Break.
#include "app/interactive.h"

#include <gtest/gtest.h>

#include "testing/shell_fixture.h"

namespace vornhelm {
namespace {

const std::string kNoticeFirst = std::string(22, ' ') + "...   VORNHELM   ...";
const std::string kNoticeLast = std::string(22, ' ') + "Press the ENTER key to continue...";

std::string Row(const std::string& screen, int row) {
  size_t start = 0;
  for (int i = 0; i < row; ++i) start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}

TEST(StartUp, NoticeThenTheFileMenuThenExit) {
  ShellFixture f;
  std::string noticeBytes;
  f.run->terminal().SetBeforeShow([&] {
    if (noticeBytes.empty())
      for (int c = 0; c < 80; ++c) noticeBytes += static_cast<char>(f.kit().screen().At(2, c).ch);
  });
  f.term.Key(kKeyEnter)  // the notice
      .Key('x')          // File / Exit
      .Key(kKeyEnter);   // confirmed (Yes is the default)
  EXPECT_EQ(f.RunAll(), kExitNormal);

  // The notice: 21 x 80 centred, first and last lines as given.
  const std::string notice = f.ScreenAt(0);
  EXPECT_EQ(Row(notice, 2).substr(0, kNoticeFirst.size()), kNoticeFirst);
  EXPECT_EQ(Row(notice, 21).substr(0, kNoticeLast.size()), kNoticeLast);
  EXPECT_EQ(noticeBytes.substr(0, 42),
            std::string(22, ' ') + "\x04\x04\x04   VORNHELM   \x04\x04\x04");

  // The queued "F" opened the File pull-down; the status bar holds
  // messages 21 and 5.
  const std::string menu = f.ScreenAt(1);
  EXPECT_NE(Row(menu, 2).find("Select input file"), std::string::npos);
  EXPECT_NE(Row(menu, 24).find("F1 Help   Alt+letter Menu   Alt-X Exit"), std::string::npos);
  EXPECT_NE(Row(menu, 24).find("VORNHELM - xBASE file repair"), std::string::npos);
  EXPECT_EQ(Row(menu, 23), std::string(80, ' '));
  // The exit question: the kit's own question and message 22.
  EXPECT_NE(f.ScreenAt(2).find("Do you really want to leave VORNHELM?"), std::string::npos);
  EXPECT_EQ(f.term.Remaining(), 0u);
}

TEST(StartUp, StateOfTheInteractiveRun) {
  struct Case {
    DrivePath dosDirectory;
    std::string workingDirectory;
  } cases[] = {
      {{}, "C:\\"},                       // the root: no second backslash
      {{"DATA"}, "C:\\DATA\\"},
      {{"DATA", "SUB"}, "C:\\DATA\\SUB\\"},
  };
  for (const Case& c : cases) {
    ShellFixture f;
    f.drive->MakeDirectory({"DATA", "SUB"});
    f.dos.SetDirectory('C', c.dosDirectory);
    f.p().OptionFlags = kOptGerman;
    f.Start();
    const Program& p = f.p();
    EXPECT_EQ(p.shell.workingDirectory, c.workingDirectory);
    EXPECT_EQ(p.shell.rootPath, "C:\\");
    EXPECT_EQ(p.shell.currentDrive, 'C');
    EXPECT_EQ(p.shell.inputFileName, "none");
    EXPECT_EQ(p.shell.fileMask, "*.DBF");
    EXPECT_EQ(p.shell.outputPath, "");
    EXPECT_EQ(p.shell.clusterSize, 2048);  // 512 bytes x 4 sectors on the memory drive
    EXPECT_EQ(p.OptionFlags, kOptGerman | kOptRereadDisk);  // N is always set
    EXPECT_EQ(p.StateFlags, CharView);
    EXPECT_EQ(p.view.dataBuffer.size(), kDataBufferSize);
    EXPECT_EQ(p.memo.buffer.size(), kMemoBufferSize);
    EXPECT_EQ(f.kit().CurrentHelp(), kHelpMain);
  }
}

TEST(StartUp, TheShellServicesAreWiredForOtherOperations) {
  ShellFixture f;
  f.drive->MakeDirectory({"DATA"});
  f.Start();
  Program& p = f.p();
  EXPECT_EQ(p.ui.ScreenKit(), &f.kit());
  EXPECT_EQ(f.shell().ChangeDirectory("C:\\DATA"), 0);
  EXPECT_EQ(p.shell.workingDirectory, "C:\\DATA\\");
  // An operation's refresh of the panel reaches the panel on the screen.
  p.shell.inputFileName = "WIRED.DBF";
  EXPECT_EQ(f.Screen().find("WIRED.DBF"), std::string::npos);
  p.ui.RefreshInformationPanel();
  EXPECT_NE(f.Screen().find("WIRED.DBF"), std::string::npos);
  p.shell.inputFileName = "none";
  EXPECT_EQ(f.kit().QueuedKeys(), 0u);
  f.term.Key(kKeyEscape);
  EXPECT_EQ(f.shell().ChooseOutputFile(44), 0);  // no input file chosen: said so
  EXPECT_EQ(f.kit().RecordMode(), false);
  p.SetState(RecordMode);
  EXPECT_EQ(f.kit().RecordMode(), true);
}

TEST(StartUp, AClickOnTheNoticeClosesItAfterTheRelease) {
  ShellFixture f;
  f.term.Press(10, 10).Release(10, 10).Key('x').Key(kKeyEnter);
  EXPECT_EQ(f.RunAll(), kExitNormal);
  EXPECT_NE(f.ScreenAt(1).find("Press the ENTER key to continue..."), std::string::npos);
  EXPECT_EQ(f.ScreenAt(2).find("Press the ENTER key to continue..."), std::string::npos);
}

TEST(StartUp, TheZSwitchMarksTheDiskChecked) {
  for (bool z : {false, true}) {
    ShellFixture f;
    if (z) f.p().OptionFlags = kOptNoDiskCheck;
    f.term.Key(kKeyEnter).Key('x').Key(kKeyEnter);
    f.RunAll();
    EXPECT_EQ(f.p().State(DiskChecked), z);
    EXPECT_EQ(f.p().State(DiskClean), z);
  }
}

TEST(Leaving, ExitDeclinedKeepsTheMenu) {
  ShellFixture f;
  f.term.Key(kKeyEnter).Key('x').Key('n').Key('x').Key('y');
  EXPECT_EQ(f.RunAll(), kExitNormal);
  EXPECT_EQ(f.EventsShowing("Do you really want to leave VORNHELM?"), 2);
}

TEST(Leaving, TheQuitKeyAsksFromAnyDialog) {
  ShellFixture f;
  // Alt-X at the notice, declined; again in the menu, confirmed.
  f.term.Key(kKeyQuit).Key('n').Key(kKeyEnter).Key(kKeyQuit).Key(kKeyEnter);
  EXPECT_EQ(f.RunAll(), kExitNormal);
  EXPECT_NE(f.ScreenAt(1).find("Do you really want to leave VORNHELM?"), std::string::npos);
  EXPECT_EQ(f.term.Remaining(), 0u);
}

TEST(Leaving, CtrlBreakAsksMessage438DefaultNo) {
  const std::string question = "Ctrl-Break pressed. Do you want to end VORNHELM now?";
  {
    ShellFixture f;
    f.breakFlag = 1;
    f.term.Key('y');
    EXPECT_EQ(f.RunAll(), kExitBreak);
    EXPECT_NE(f.ScreenAt(0).find(question), std::string::npos);
  }
  {
    ShellFixture f;
    f.breakFlag = 1;
    // Enter takes the default, No: the run goes on where it was.
    f.term.Key(kKeyEnter).Key(kKeyEnter).Key('x').Key(kKeyEnter);
    EXPECT_EQ(f.RunAll(), kExitNormal);
    EXPECT_EQ(f.EventsShowing(question), 1);
    EXPECT_NE(f.ScreenAt(1).find("Press the ENTER key to continue..."), std::string::npos);
    EXPECT_EQ(f.breakFlag, 0);
  }
}

}  // namespace
}  // namespace vornhelm
