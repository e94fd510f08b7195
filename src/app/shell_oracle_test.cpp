// The real program in tmux at 80 x 25: it starts, opens a table through the
// File menu, shows its name and record count in the information panel, and
// leaves through File / Exit with the confirmation. tmux is installed by
// scripts/setup; a missing tmux fails the test.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testing/host_tools.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

const std::filesystem::path kTmux = "/usr/bin/tmux";

class Tmux {
 public:
  explicit Tmux(const TempDir& dir) : dir_(dir) {
    socket_ = "vornhelm-test-" + std::to_string(getpid());
  }
  ~Tmux() { Do({"kill-server"}); }

  CommandResult Do(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {kTmux.string(), "-L", socket_});
    return RunCommand(arguments, dir_.path());
  }
  std::string Screen() { return Do({"capture-pane", "-p", "-t", "shell"}).out; }
  void Keys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), {"send-keys", "-t", "shell"});
    Do(keys);
  }
  // Waits up to ten seconds for `text` to be on the screen.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  const TempDir& dir_;
  std::string socket_;
};

TEST(ShellOracle, OpensATableAndLeaves) {
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  TempDir dir;
  WriteBytes(dir / "CUST.DBF", TableBuilder().Field("NAME", 'C', 10).Field("QTY", 'N', 5)
                                   .Row({"Alice", "12"}).Row({"Bob", "7"}).Row({"Carol", "300"})
                                   .Row({"Dave", "1"}).Build());
  Tmux tmux(dir);
  const std::string command = std::string("env LANG=C.UTF-8 TERM=xterm '") + VORNHELM_EXE +
                              "'; echo \"EXIT=$?\"; sleep 30";
  ASSERT_EQ(tmux.Do({"new-session", "-d", "-s", "shell", "-x", "80", "-y", "25", "-c",
                     dir.path().string(), command})
                .exitCode,
            0);
  ASSERT_TRUE(tmux.WaitFor("Press the ENTER key to continue...")) << tmux.Screen();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Select input file")) << tmux.Screen();
  tmux.Keys({"s"});
  ASSERT_TRUE(tmux.WaitFor("Highlight desired file and press Enter")) << tmux.Screen();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("File information")) << tmux.Screen();
  // The File pull-down opens again over the panel's labels: close it.
  tmux.Keys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Input file")) << tmux.Screen();
  const std::string panel = tmux.Screen();
  EXPECT_NE(panel.find("Input file          CUST.DBF"), std::string::npos) << panel;
  EXPECT_NE(panel.find("Record count        4"), std::string::npos) << panel;
  tmux.Keys({"f"});
  ASSERT_TRUE(tmux.WaitFor("Reopen input file")) << tmux.Screen();
  tmux.Keys({"x"});
  ASSERT_TRUE(tmux.WaitFor("Do you really want to leave VORNHELM?")) << tmux.Screen();
  tmux.Keys({"y"});
  EXPECT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();
}

}  // namespace
}  // namespace vornhelm
