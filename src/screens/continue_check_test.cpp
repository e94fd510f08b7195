/*
 * Tests ContinueCheck on ten-record tables with chosen records damaged and an optional record
 * count overriding the header's, checking where the view stops, the last message box and that the
 * viewer is unfrozen afterwards.
 */
#include "screens/continue_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/table_builder.h"
#include "testing/test_program.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

// File header of 32 bytes, two 32-byte field descriptors and one terminator byte: 97.
constexpr uint32_t kHeader = 32 + 2 * 32 + 1;
// Deletion flag 1 + NAME 4 + QTY 3 = 8.
constexpr uint32_t kLength = 8;

// Positions count from 1: record 1 starts at 98, record 3 at 114.
uint32_t Start(uint32_t record) { return kHeader + 1 + (record - 1) * kLength; }

// Ten records of NAME C(4) and QTY N(3); `bad` records get a letter in QTY.
std::vector<uint8_t> Table(std::initializer_list<int> bad, int64_t count = -1) {
  TableBuilder b;
  b.Field("NAME", 'C', 4).Field("QTY", 'N', 3);
  // A bad record's QTY holds "1x", which a numeric field cannot hold.
  for (int k = 1; k <= 10; ++k)
    b.Row({"n" + std::to_string(k), std::find(bad.begin(), bad.end(), k) != bad.end() ? "1x" : std::to_string(k)});
  // A count of -1 leaves the builder's own count; any other is passed to RecordCount while ten
  // rows are still written.
  if (count >= 0) b.RecordCount(static_cast<uint32_t>(count));
  return b.Build();
}

TEST(ContinueCheck, StopsAtTheNextDamageOrTheLastCountedRecord) {
  // With a count of 8 and damage at 9, the walk ends on record 8 and reports no damage.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    uint32_t from;      // record
    uint32_t stop;      // record the view stands on afterwards
    const char* shown;  // message box, or "" for none
  } cases[] = {
      {"to the next damaged record", Table({7}), 3, 7, ""},
      {"the next one after a repaired record", Table({7, 9}), 8, 9, ""},
      {"no further damage", Table({}), 2, 10, "box: Reached end of file, no further damage detected."},
      {"damage past the counted records is not looked at", Table({9}, 8), 1, 8,
       "box: Reached end of file, no further damage detected."},
      // The end-of-file mark begins a record of nothing: damage.
      {"a count beyond the end of the file", Table({}, 14), 5, 11, ""},
      {"the current record is damaged", Table({4}), 4, 4, "box: Cannot continue until current record is repaired."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    t.Put("T.DBF", c.file);
    ASSERT_EQ(t.Open("T.DBF"), 0);
    t.p.SetState(RecordMode | ViewerShown);
    ViewGoTo(t.p, Start(c.from));
    // Cleared so only the dialogs ContinueCheck shows are compared.
    t.ui.log.clear();
    ContinueCheck(t.p);
    EXPECT_EQ(t.p.view.position, Start(c.stop));
    const std::vector<std::string> dialogs = t.ui.Dialogs();
    // Only the last dialog counts; none shown compares as "".
    EXPECT_EQ(dialogs.empty() ? "" : dialogs.back(), c.shown);
    // Holds on every path, the refusal included.
    EXPECT_FALSE(t.p.State(ViewerFrozen));
  }
}

}  // namespace
}  // namespace vornhelm
