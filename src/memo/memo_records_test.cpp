// The memo tools read the records through the working file: they see what
// the viewer's window holds unsaved, leave the viewer where it stands, and
// visit only the counted records the file holds whole.
#include "memo/memo_records.h"

#include <gtest/gtest.h>

#include "memo/memo_pointer_check.h"
#include "memo/memo_pointers.h"
#include "testing/memo_table.h"

namespace vornhelm {
namespace {

TEST(MemoRecords, PointerChecksSeeTheWindowsUnsavedChangesAndLeaveTheViewerAlone) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"one", std::string(100, 'x')});
  MemoTable m(0xF5, memo.bytes, {MemoPointerText(memo.blocks[0]), MemoPointerText(memo.blocks[1])});
  ASSERT_EQ(m.Open(), 0);
  Program& p = m.t.p;
  const std::vector<uint8_t> table = m.t.FileBytes("T.DBF");
  ASSERT_EQ(CountPointersPastMemoEnd(p), 0u);

  // Record 2's pointer, changed in the window only, now reaches past the memo file.
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t pointerAt = h.headerLength + h.recordLength + 1 + 4 + 1;  // flag, NAME C(4), 1-based
  ASSERT_TRUE(p.view.Holds(pointerAt + 9));
  const std::string beyond = MemoPointerText(static_cast<uint32_t>(memo.bytes.size() / 64 + 5));
  std::copy(beyond.begin(), beyond.end(), &p.view.At(pointerAt));
  p.SetState(BufferDirty);
  p.view.position = p.view.windowTop = pointerAt;
  const uint32_t bufferStart = p.view.bufferStart;

  EXPECT_EQ(CountPointersPastMemoEnd(p), 1u);
  const std::vector<MemoPointerFinding> found = FindBadMemoPointers(p);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].record, 2u);
  EXPECT_EQ(found[0].problem, PointerProblem::kBeyondEnd);

  EXPECT_EQ(p.view.position, pointerAt);
  EXPECT_EQ(p.view.bufferStart, bufferStart);
  EXPECT_TRUE(p.State(BufferDirty));
  EXPECT_EQ(m.t.FileBytes("T.DBF"), table);
}

TEST(MemoRecords, VisitsTheCountedRecordsTheFileHoldsWhole) {
  struct Case {
    const char* what;
    int records;
    uint32_t count;  // the header's record count
    size_t cut;      // bytes taken off the file's end
    std::vector<uint32_t> visited;
  } cases[] = {
      {"all", 3, 3, 0, {1, 2, 3}},
      {"the count stops first", 3, 2, 0, {1, 2}},
      {"the last record cut short", 3, 3, 1 + 5, {1, 2}},  // end mark and five bytes
      {"no records", 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    TableBuilder b;
    b.Version(0x03).Field("NAME", 'C', 8);
    for (int r = 0; r < c.records; ++r) b.Row({"ROW" + std::to_string(r + 1) + "    "});
    b.RecordCount(c.count);
    std::vector<uint8_t> bytes = b.Build();
    bytes.resize(bytes.size() - c.cut);
    TestProgram t;
    t.Put("T.DBF", bytes);
    ASSERT_EQ(t.Open("T.DBF"), 0) << c.what;
    std::vector<uint32_t> visited;
    ForEachWholeRecord(t.p, [&](uint32_t record, std::span<const uint8_t> fields) {
      EXPECT_EQ(fields.size(), 9u) << c.what;
      EXPECT_EQ(fields[4], '0' + record) << c.what;
      visited.push_back(record);
      return true;
    });
    EXPECT_EQ(visited, c.visited) << c.what;
  }
}

}  // namespace
}  // namespace vornhelm
