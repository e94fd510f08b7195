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
  // The File pull-down opens again over the panel's labels: close it.
  tmux.Keys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Input file")) << tmux.Screen();
  const std::string panel = tmux.Screen();
  EXPECT_NE(panel.find("Input file          CUST.DBF"), std::string::npos) << panel;
  EXPECT_NE(panel.find("Record count        4"), std::string::npos) << panel;
  tmux.Keys({"f"});
  ASSERT_TRUE(tmux.WaitFor("Reopen input file")) << tmux.Screen();
  tmux.Keys({"x"});
  ASSERT_TRUE(tmux.ConfirmLeave(failure)) << failure;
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
