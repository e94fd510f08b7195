// The record repair of the real program at a real terminal (tmux, 80 x 25):
// a table with seven foreign bytes in front of record 10 is diagnosed, the
// recommended record repair re-aligns it, the pattern scan's record-count
// reset is accepted, and the file on disk is the untouched table again.
#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "testing/tmux_session.h"

namespace vornhelm {
namespace {

std::vector<uint8_t> Table() {
  TableBuilder b;
  b.Field("NAME", 'C', 12).Field("QTY", 'N', 7, 2).Field("PAID", 'L', 1);
  for (int k = 1; k <= 40; ++k) b.Row({"Name" + std::to_string(k), std::to_string(k) + ".25", k % 2 ? "T" : "F"});
  return b.Build();
}

TEST(RecordRepairTerminal, DiagnoseThenRealignWithOneEnter) {
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  TempDir dir;
  const std::vector<uint8_t> sound = Table();
  const size_t header = 32 + 3 * 32 + 1, length = 1 + 12 + 7 + 1;
  std::vector<uint8_t> damaged = sound;
  const std::string foreign = "#@!$%^&";
  damaged.insert(damaged.begin() + static_cast<long>(header + 9 * length), foreign.begin(), foreign.end());
  WriteBytes(dir / "CUST.DBF", damaged);

  TmuxSession tmux(dir, "-z");  // no disk check: the table lies on a host directory
  ASSERT_TRUE(tmux.Started());
  std::string failure;
  ASSERT_TRUE(tmux.OpenFirstTable(failure)) << failure;
  const std::pair<const char*, std::vector<std::string>> steps[] = {
      {"Input file", {"d"}},                                  // the panel, the menu on its bar; to Diagnose
      {"Diagnose file", {"d"}},
      {" Recommended repair:  Record repair.", {"Enter"}},
      {"Record 10 ", {"a"}},                                  // repair opens at the first bad record
      {"arrow keys to slide, CR to end", {"Enter"}},          // the search stopped at the true start
      {"ok to re-align past 7 characters of file?", {"y"}},
      {"Record 10 ", {"q"}},
      {"Shall the record count be set to 40 in the file header ?", {"y"}},
  };
  for (const auto& [shown, keys] : steps) {
    ASSERT_TRUE(tmux.WaitFor(shown)) << "waiting for: " << shown << "\n" << tmux.Screen();
    tmux.Keys(keys);
  }
  ASSERT_TRUE(tmux.WaitFor("Shall the record count", false)) << tmux.Screen();
  tmux.Keys({"f"});  // after a repair the menu waits on its bar
  ASSERT_TRUE(tmux.WaitFor("Reopen input file")) << tmux.Screen();
  tmux.Keys({"x"});
  ASSERT_TRUE(tmux.WaitFor("Do you really want to leave VORNHELM?")) << tmux.Screen();
  tmux.Keys({"y"});
  // The count was set (to the same number): closing asks to write the header.
  ASSERT_TRUE(tmux.WaitFor("The header has changed. Write the changes to the input file?")) << tmux.Screen();
  tmux.Keys({"y"});
  ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();

  const std::vector<uint8_t> after = ReadBytes(dir / "CUST.DBF");
  ASSERT_EQ(after.size(), sound.size());
  EXPECT_TRUE(std::equal(after.begin() + static_cast<long>(header), after.end(), sound.begin() + static_cast<long>(header)));
  EXPECT_TRUE(std::equal(after.begin() + 4, after.begin() + 8, sound.begin() + 4));  // the record count
}

}  // namespace
}  // namespace vornhelm
