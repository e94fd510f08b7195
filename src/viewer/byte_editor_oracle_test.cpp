// The real program in tmux at 80 x 25: open a table through the File menu,
// enter the byte editor from the Edit menu, type over one byte, save with
// Alt+F, leave the editor and the program, and find exactly that byte
// changed in the file. tmux is installed by scripts/setup; a missing tmux
// fails the test.
#include <gtest/gtest.h>

#include "testing/tmux_session.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

TEST(ByteEditorOracle, ChangesOneByteAndSavesIt) {
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  TempDir dir;
  const std::vector<uint8_t> table = TableBuilder().Field("NAME", 'C', 10).Field("QTY", 'N', 5)
                                         .Row({"Alice", "12"}).Row({"Bob", "7"}).Row({"Carol", "300"}).Build();
  WriteBytes(dir / "CUST.DBF", table);
  TmuxSession tmux(dir, "-z");
  ASSERT_TRUE(tmux.Started());
  std::string failure;
  ASSERT_TRUE(tmux.OpenFirstTable(failure)) << failure;

  tmux.Keys({"M-e"});
  ASSERT_TRUE(tmux.WaitFor("Byte editor")) << tmux.Screen();
  tmux.Keys({"b"});
  // The editor opens on the first record: its deletion flag is current.
  ASSERT_TRUE(tmux.WaitFor("Paste File P")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Record 1        file position 98")) << tmux.Screen();
  tmux.Keys({"Right", "Right"});  // the third byte of the first record
  ASSERT_TRUE(tmux.WaitFor("file position 100")) << tmux.Screen();
  tmux.Keys({"Z"});
  ASSERT_TRUE(tmux.WaitFor("file position 101")) << tmux.Screen();
  tmux.Keys({"M-f"});
  ASSERT_TRUE(tmux.WaitFor(" No ")) << tmux.Screen();  // the save question
  tmux.Keys({"y"});
  ASSERT_TRUE(tmux.WaitFor(" No ", false)) << tmux.Screen();
  tmux.Keys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Paste File P", false)) << tmux.Screen();

  tmux.Keys({"Escape"});
  tmux.Keys({"M-x"});
  ASSERT_TRUE(tmux.ConfirmLeave(failure)) << failure;

  std::vector<uint8_t> expected = table;
  expected[100 - 1] = 'Z';  // position 100: after the 97 header bytes, the flag, 'A' and 'l'
  EXPECT_EQ(ReadBytes(dir / "CUST.DBF"), expected);
}

}  // namespace
}  // namespace vornhelm
