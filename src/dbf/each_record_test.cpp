// The tools that look at every record read them through the working file:
// they see what the viewer's window holds unsaved, leave the viewer where it
// stands, and visit the counted records the file holds.
#include "dbf/each_record.h"

#include <gtest/gtest.h>

#include "memo/memo_pointer_check.h"
#include "memo/memo_pointers.h"
#include "testing/memo_table.h"

namespace vornhelm {
namespace {

TEST(EachRecord, MemoPointerChecksSeeTheWindowsUnsavedChangesAndLeaveTheViewerAlone) {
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

TEST(EachRecord, VisitsTheCountedRecordsTheFileHolds) {
  struct Case {
    const char* what;
    int records;
    uint32_t count;  // the header's record count
    size_t cut;      // bytes taken off the file's end
    LastRecord last;
    std::vector<uint32_t> visited;
  } cases[] = {
      {"all", 3, 3, 0, LastRecord::kWholeOnly, {1, 2, 3}},
      {"the count stops first", 3, 2, 0, LastRecord::kWholeOnly, {1, 2}},
      {"no records", 0, 0, 0, LastRecord::kZeroFilled, {}},
      // The end mark and three bytes of record 3 are gone.
      {"a last record cut short does not exist", 3, 3, 1 + 3, LastRecord::kWholeOnly, {1, 2}},
      {"a last record cut short, zero-filled", 3, 3, 1 + 3, LastRecord::kZeroFilled, {1, 2, 3}},
      {"the count past the file", 3, 5, 1, LastRecord::kZeroFilled, {1, 2, 3}},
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
    ForEachRecord(t.p, c.last, [&](uint32_t record, std::span<const uint8_t> fields) {
      EXPECT_EQ(fields.size(), 9u) << c.what;
      EXPECT_EQ(fields[4], '0' + record) << c.what;
      // Only the last record of the file may be cut short, and reads as zeros.
      const bool cut = c.cut > 1 && static_cast<int>(record) == c.records;
      EXPECT_EQ(fields[8], cut ? 0 : ' ') << c.what;
      visited.push_back(record);
      return true;
    });
    EXPECT_EQ(visited, c.visited) << c.what;
  }
}

}  // namespace
}  // namespace vornhelm
