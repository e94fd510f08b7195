// The real program in tmux at 80 x 25: it starts, opens a table through the
// File menu, shows its name and record count in the information panel, and
// leaves through File / Exit with the confirmation. tmux is installed by
// scripts/setup; a missing tmux fails the test.
#include <gtest/gtest.h>

#include "testing/tmux_session.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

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

}  // namespace
}  // namespace vornhelm
