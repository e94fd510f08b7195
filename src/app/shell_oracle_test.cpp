// The real program in tmux at 80 x 25: it starts, opens a table through the
// File menu, shows its name and record count in the information panel, and
// leaves through File / Exit with the confirmation. tmux is installed by
// scripts/setup; a missing tmux fails the test.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "testing/tmux_session.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

TEST(ShellOracle, OpensATableAndLeaves) {
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  TempDir dir;
  WriteBytes(dir / "CUST.DBF", TableBuilder().Field("NAME", 'C', 10).Field("QTY", 'N', 5)
                                   .Row({"Alice", "12"}).Row({"Bob", "7"}).Row({"Carol", "300"})
                                   .Row({"Dave", "1"}).Build());
  TmuxSession tmux(dir, "");
  ASSERT_TRUE(tmux.Started());
  std::string failure;
  ASSERT_TRUE(tmux.OpenFirstTable(failure)) << failure;
  // The menu waits on its bar: no pull-down over the panel's labels.
  ASSERT_TRUE(tmux.WaitFor("Input file")) << tmux.Screen();
  const std::string panel = tmux.Screen();
  EXPECT_EQ(panel.find("Reopen input file"), std::string::npos) << panel;
  EXPECT_NE(panel.find("Input file          CUST.DBF"), std::string::npos) << panel;
  EXPECT_NE(panel.find("Record count        4"), std::string::npos) << panel;
  tmux.Keys({"f"});
  ASSERT_TRUE(tmux.WaitFor("Reopen input file")) << tmux.Screen();
  tmux.Keys({"x"});
  ASSERT_TRUE(tmux.ConfirmLeave(failure)) << failure;
}

// F1 at each question of a repair, at a real terminal: the help, then the
// question again, and the answer runs the repair. A host folder asks nothing
// about the disk.
TEST(ShellOracle, HelpAtEveryQuestionGivesTheQuestionBack) {
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  TempDir dir;
  std::vector<uint8_t> table = TableBuilder().Field("NAME", 'C', 10).Row({"Ann"}).Row({"Bob"}).Build();
  table[4] = 9;  // nine records counted, two there
  WriteBytes(dir / "T.DBF", table);
  TmuxSession tmux(dir, "");
  ASSERT_TRUE(tmux.Started());
  std::string failure;
  ASSERT_TRUE(tmux.OpenFirstTable(failure)) << failure;
  const char* help = "Up/Down/PgUp/PgDn scroll, Esc closes";
  auto helpThenBack = [&](const std::string& question) {
    ASSERT_TRUE(tmux.WaitFor(question)) << tmux.Screen();
    tmux.Keys({"F1"});
    ASSERT_TRUE(tmux.WaitFor(help)) << tmux.Screen();
    tmux.Keys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor(help, false)) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find(question), std::string::npos) << tmux.Screen();
  };
  tmux.Keys({"M-d", "d"});
  helpThenBack("Press Enter to execute repair or ESC to cancel.");
  EXPECT_EQ(tmux.Screen().find("network drive"), std::string::npos);
  tmux.Keys({"Enter"});
  helpThenBack("Record count set to 2.");
  tmux.Keys({"Enter"});
  // The panel: the count in memory, marked as not yet in the file.
  ASSERT_TRUE(tmux.WaitFor("Record count        2, not yet written")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Last repair         Count reset"), std::string::npos) << tmux.Screen();
  tmux.Keys({"M-f", "x"});
  helpThenBack("Do you really want to leave");
  tmux.Keys({"y"});
  helpThenBack("Write the changes to the input file?");
  tmux.Keys({"y"});
  ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();
  EXPECT_EQ(ReadBytes(dir / "T.DBF")[4], 2);
}

// The start-up notice in a terminal of `columns` x `rows`, with `environment`
// (NAME=VALUE words) set: the screen as tmux shows it, escapes included.
std::string NoticeScreen(int columns, int rows, const std::string& environment) {
  TempDir dir;
  const std::string socket = "vornhelm-look-" + std::to_string(getpid()) + "-" + std::to_string(columns);
  auto tmux = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {kTmux.string(), "-L", socket});
    return RunCommand(arguments, dir.path());
  };
  const std::string command = "env LANG=C.UTF-8 TERM=xterm-256color " + environment + " '" + std::string(VORNHELM_EXE) + "'";
  tmux({"new-session", "-d", "-s", "s", "-x", std::to_string(columns), "-y", std::to_string(rows), "-c",
        dir.path().string(), command});
  std::string screen;
  for (int i = 0; i < 200 && screen.find("Press the ENTER key") == std::string::npos; ++i) {
    usleep(50000);
    screen = tmux({"capture-pane", "-p", "-e", "-t", "s"}).out;
  }
  tmux({"kill-server"});
  return screen;
}

// Whether an SGR escape of `screen` sets a colour (30-37, 40-47).
bool SetsAColour(const std::string& screen) {
  for (size_t at = screen.find("\x1b["); at != std::string::npos; at = screen.find("\x1b[", at + 1)) {
    const size_t end = screen.find('m', at);
    if (end == std::string::npos) break;
    std::string parameters = screen.substr(at + 2, end - at - 2) + ";";
    for (size_t start = 0, cut; (cut = parameters.find(';', start)) != std::string::npos; start = cut + 1) {
      const std::string p = parameters.substr(start, cut - start);
      if (p.size() == 2 && (p[0] == '3' || p[0] == '4') && p[1] >= '0' && p[1] <= '7') return true;
    }
  }
  return false;
}

// A larger terminal shows the 80 x 25 screen in its middle; NO_COLOR set
// leaves the colours out.
TEST(ShellOracle, TheScreenStandsInTheMiddleAndNoColorIsHonoured) {
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  const std::string large = NoticeScreen(100, 40, "");
  ASSERT_NE(large.find("Press the ENTER key"), std::string::npos) << large;
  // The notice's title line: 22 blanks and three diamonds, ten columns in.
  size_t row = 0, start = 0;
  std::string line;
  for (size_t end; (end = large.find('\n', start)) != std::string::npos; start = end + 1, ++row) {
    line = large.substr(start, end - start);
    if (line.find("VORNHELM") != std::string::npos) break;
  }
  EXPECT_EQ(row, (40u - 25u) / 2 + 2) << large;  // the notice is centred in the 25 rows: row 2 of them
  EXPECT_TRUE(SetsAColour(large));
  const std::string plain = NoticeScreen(80, 25, "NO_COLOR=1");
  ASSERT_NE(plain.find("Press the ENTER key"), std::string::npos) << plain;
  EXPECT_FALSE(SetsAColour(plain)) << plain;
}

// A terminal closed under a run that ignores hang-up (nohup): the program
// sees the end of its input and ends with a non-zero code, instead of
// reading nothing again and again.
TEST(ShellOracle, AVanishedTerminalEndsTheRun) {
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  TempDir dir;
  const std::string socket = "vornhelm-hangup-" + std::to_string(getpid());
  auto tmux = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {kTmux.string(), "-L", socket});
    return RunCommand(arguments, dir.path());
  };
  const std::string command = "trap '' HUP; env LANG=C.UTF-8 TERM=xterm '" + std::string(VORNHELM_EXE) +
                              "' </dev/tty & echo $! > pid; wait $!; echo $? > rc";
  ASSERT_EQ(tmux({"new-session", "-d", "-s", "s", "-x", "80", "-y", "25", "-c", dir.path().string(), command})
                .exitCode,
            0);
  bool started = false;
  for (int i = 0; i < 200 && !started; ++i) {
    started = tmux({"capture-pane", "-p", "-t", "s"}).out.find("Press the ENTER key") != std::string::npos;
    if (!started) usleep(50000);
  }
  ASSERT_TRUE(started);
  tmux({"kill-server"});  // the terminal goes; hang-up is ignored
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = fs::exists(dir / "rc") && !ReadBytes(dir / "rc").empty();
    if (!ended) usleep(50000);
  }
  if (!ended) {
    const std::vector<uint8_t> pid = ReadBytes(dir / "pid");
    kill(std::stoi(std::string(pid.begin(), pid.end())), SIGKILL);
  }
  ASSERT_TRUE(ended) << "the program went on after its terminal was gone";
  const std::vector<uint8_t> rc = ReadBytes(dir / "rc");
  EXPECT_NE(std::stoi(std::string(rc.begin(), rc.end())), 0);
}

}  // namespace
}  // namespace vornhelm
