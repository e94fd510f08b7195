// The re-alignment search over a table python3-dbf wrote: whatever five
// bytes are inserted wherever in a record, the first position the search
// offers is a true record start, and the question names the records the
// removal takes. A missing tool fails the test.
#include <gtest/gtest.h>

#include <algorithm>

#include "screens/auto_align.h"
#include "testing/host_tools.h"
#include "testing/test_program.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;
const fs::path kPython = "/usr/bin/python3";

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b.at(at + static_cast<size_t>(i));
  return value;
}

std::vector<uint8_t> PythonDbfTable() {
  TempDir dir;
  const std::string python = R"py(
import dbf
t = dbf.Table("T", "NAME C(12); QTY N(7,2); CODE N(4,0); BORN D; PAID L", dbf_type="db3")
t.open(dbf.READ_WRITE)
for k in range(1, 121):
    t.append(("Name%03d" % k, k * 1.25, k % 7, dbf.Date(1950 + k % 60, 1 + k % 12, 1 + k % 28), k % 2 == 0))
t.close()
)py";
  const CommandResult r = RunCommand({kPython.string(), "-c", python}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return ReadBytes(dir / "T.dbf");
}

TEST(AutoAlignOracle, FiveInsertedBytesAreFoundBeforeTheNextTrueRecordStart) {
  ASSERT_TRUE(IsExecutable(kPython)) << "python3 is missing (scripts/setup installs it)";
  const std::vector<uint8_t> sound = PythonDbfTable();
  ASSERT_EQ(Le(sound, 4, 4), 120u);
  const uint32_t header = Le(sound, 8, 2), length = Le(sound, 10, 2);
  auto start = [&](uint32_t record) { return header + 1 + (record - 1) * length; };  // a position, from 1
  const std::string inserts[] = {"     ", "12345", "  7.5", "XXXXX"};
  for (const std::string& bytes : inserts) {
    for (uint32_t offset = 0; offset < length; ++offset) {
      SCOPED_TRACE("\"" + bytes + "\" at byte " + std::to_string(offset) + " of record 60");
      std::vector<uint8_t> damaged = sound;
      damaged.insert(damaged.begin() + (start(60) - 1 + offset), bytes.begin(), bytes.end());
      TestProgram t;
      t.Put("T.DBF", damaged);
      ASSERT_EQ(t.Open("T.DBF"), 0);
      t.p.SetState(RecordMode | ViewerShown);
      ViewGoTo(t.p, start(60));
      // The records from 61 on begin five bytes late: the search offers a
      // start on that grid, record 61's or, where what stands there passes
      // as a record (the insertion at or near its first byte), record 60's;
      // never a position inside a record.
      ASSERT_EQ(AlignSearch(t.p), AlignSearchEnd::kFound);
      const uint32_t found = t.p.view.position;
      EXPECT_TRUE(found == start(60) + 5 || found == start(61) + 5) << found << " for " << start(61) + 5;
    }
  }
}

TEST(AutoAlignOracle, TheQuestionNamesTheRecordsTheRemovalTakes) {
  ASSERT_TRUE(IsExecutable(kPython)) << "python3 is missing (scripts/setup installs it)";
  std::vector<uint8_t> table = PythonDbfTable();
  const uint32_t header = Le(table, 8, 2), length = Le(table, 10, 2);
  const uint32_t record60 = header + 1 + 59 * length;
  table.insert(table.begin() + (record60 - 1 + 3), 5, 'X');  // inside record 60
  TestProgram t;
  t.Put("T.DBF", table);
  ASSERT_EQ(t.Open("T.DBF"), 0);
  t.p.SetState(RecordMode | ViewerShown);
  ViewGoTo(t.p, record60 + 2);
  t.ui.keys = {kKeyEnter};
  t.ui.confirmAnswers = {kConfirmNo};
  EXPECT_EQ(AutoAlign(t.p), -1);
  // Record 60 holds the inserted bytes: it goes with them.
  const std::string asked = "slot -3: The bytes to remove take record 60 with them.\n ok to re-align past " +
                            std::to_string(length + 5) + " characters of file?";
  EXPECT_NE(std::find(t.ui.log.begin(), t.ui.log.end(), asked), t.ui.log.end());
}

}  // namespace
}  // namespace vornhelm
