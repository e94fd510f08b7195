// The real program in tmux (TERM=xterm) given the key sequences of other
// terminals as raw bytes: Home and End of vt220, rxvt and xterm move the
// byte editor, F1 of rxvt and the Linux console opens help, and a sequence
// nobody knows leaves the editor open instead of reading as Esc.
#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "testing/tmux_session.h"

namespace vornhelm {
namespace {

TEST(CursesKeysOracle, SequencesOfOtherTerminalsReachTheEditor) {
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  TempDir dir;
  WriteBytes(dir / "CUST.DBF", TableBuilder().Field("NAME", 'C', 10).Field("QTY", 'N', 5)
                                   .Row({"Alice", "12"}).Row({"Bob", "7"}).Row({"Carol", "300"}).Build());
  TmuxSession tmux(dir, "-z");
  ASSERT_TRUE(tmux.Started());
  std::string failure;
  ASSERT_TRUE(tmux.OpenFirstTable(failure)) << failure;
  tmux.Keys({"M-e"});
  ASSERT_TRUE(tmux.WaitFor("Byte editor")) << tmux.Screen();
  tmux.Keys({"b"});
  ASSERT_TRUE(tmux.WaitFor("file position 98")) << tmux.Screen();

  const std::string end = "file position 146", home = "file position 98";
  const struct {
    const char* bytes;
    const std::string& shows;
    const char* form;
  } moves[] = {
      {"\x1b[4~", end, "vt220 End"},     {"\x1b[1~", home, "vt220 Home"},
      {"\x1b[8~", end, "rxvt End"},      {"\x1b[7~", home, "rxvt Home"},
      {"\x1b[F", end, "xterm End"},      {"\x1b[H", home, "xterm Home"},
      {"\x1bOF", end, "xterm End, application mode"},
      {"\x1b[99~\x1bOH", home, "an unknown sequence, then Home"},
  };
  for (const auto& move : moves) {
    tmux.Keys({"-l", move.bytes});
    EXPECT_TRUE(tmux.WaitFor(move.shows)) << move.form << "\n" << tmux.Screen();
    EXPECT_NE(tmux.Screen().find("Paste File P"), std::string::npos) << move.form << " left the editor";
  }
  for (const char* f1 : {"\x1b[11~", "\x1b[[A"}) {
    tmux.Keys({"-l", f1});
    EXPECT_TRUE(tmux.WaitFor("Esc closes")) << tmux.Screen();
    tmux.Keys({"Escape"});
    EXPECT_TRUE(tmux.WaitFor("Esc closes", false)) << tmux.Screen();
  }
  tmux.Keys({"Escape"});
  EXPECT_TRUE(tmux.WaitFor("Paste File P", false)) << tmux.Screen();
  tmux.Keys({"Escape"});
  tmux.Keys({"M-x"});
  ASSERT_TRUE(tmux.ConfirmLeave(failure)) << failure;
}

}  // namespace
}  // namespace vornhelm
