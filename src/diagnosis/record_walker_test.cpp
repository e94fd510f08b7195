#include "diagnosis/record_walker.h"

#include <gtest/gtest.h>

#include "access/working_file.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Chunk sizes that put the chunk boundaries in many places.
constexpr size_t kChunkSizes[] = {16, 64, 300, kRecordPassChunk};

// NAME C 20, QTY N 5: records of 26 bytes, every fifth deleted (so that the
// visitor sees it); record `bad` (1-based, 0 for none) has a letter in QTY.
std::vector<uint8_t> Items(int rows, int bad = 0, bool mark = true) {
  TableBuilder t = TableBuilder().Field("NAME", 'C', 20).Field("QTY", 'N', 5);
  for (int i = 1; i <= rows; ++i) t.Row({"item", i == bad ? "1x" : std::to_string(i)}, i % 5 ? ' ' : '*');
  if (!mark) t.NoEofMark();
  return t.Build();
}

struct Walked {
  RecordWalkResult result;
  std::vector<uint32_t> visited;
};

// Walks T.DBF from its first record; the visitor stops at a damaged record.
Walked Walk(const std::vector<uint8_t>& table, uint32_t records, size_t chunkSize, const WalkProbe& probe = {},
            bool partial = false) {
  TestProgram t;
  t.Put("T.DBF", table);
  EXPECT_EQ(t.Open("T.DBF"), 0);
  const DbfHeader& h = t.p.file.workingHeader;
  const RecordRules rules = CheckRecordRules(t.p);
  RecordPassBuffers buffers(chunkSize);
  WorkingFile file(t.p);
  Walked w;
  w.result = WalkRecords(file, {h.headerLength, h.recordLength, records, partial}, rules, buffers,
                         [&](uint32_t index, const uint8_t* record) {
                           w.visited.push_back(index);
                           return CheckRecord(t.p, record) == 0;
                         },
                         probe);
  return w;
}

TEST(WalkRecords, OneEndWhereverTheChunksEnd) {
  auto cut = Items(30);
  cut.resize(cut.size() - 11);  // the mark and ten bytes of the last record, a deleted one
  struct Case {
    const char* what;
    std::vector<uint8_t> table;
    uint32_t records;
    bool partial;
    RecordWalkEnd end;
    uint32_t walked;
    bool byteAfterHeld;
    uint8_t byteAfter;
  } cases[] = {
      {"the counted records, then the mark", Items(30), 30, false, RecordWalkEnd::kAllWalked, 30, true, kEofMark},
      {"fewer than the file holds", Items(30), 12, false, RecordWalkEnd::kAllWalked, 12, true, ' '},
      {"no mark, the file ends behind them", Items(30, 0, false), 30, false, RecordWalkEnd::kAllWalked, 30, false, 0},
      {"a count larger than the file", Items(30), 31, false, RecordWalkEnd::kFileEnded, 30, true, kEofMark},
      {"to the end: the partial record is not walked", cut, kWalkToEndOfFile, false, RecordWalkEnd::kFileEnded, 29, true,
       '*'},
      {"to the end, the mark last", Items(30), kWalkToEndOfFile, false, RecordWalkEnd::kFileEnded, 30, true, kEofMark},
      // Walked as the view window shows it, the partial record is whole with
      // zeros: bad, where the walk stops.
      {"the partial record, zero-filled", cut, 30, true, RecordWalkEnd::kStopped, 29, false, 0},
      {"the mark where one more record should begin", Items(30), 31, true, RecordWalkEnd::kStopped, 30, false, 0},
      {"stopped by the visitor", Items(30, 17), 30, false, RecordWalkEnd::kStopped, 16, false, 0},
  };
  for (const Case& c : cases) {
    for (const size_t chunkSize : kChunkSizes) {
      const Walked w = Walk(c.table, c.records, chunkSize, {}, c.partial);
      const std::string where = std::string(c.what) + ", chunks of " + std::to_string(chunkSize);
      EXPECT_EQ(w.result.end, c.end) << where;
      EXPECT_EQ(w.result.walked, c.walked) << where;
      EXPECT_EQ(w.result.byteAfterHeld, c.byteAfterHeld) << where;
      if (c.byteAfterHeld) EXPECT_EQ(w.result.byteAfter, c.byteAfter) << where;
      // The deleted records are the ones the quick test leaves to the visitor, in order.
      std::vector<uint32_t> deleted;
      for (uint32_t i = 4; i < std::min(c.walked, c.records); i += 5) deleted.push_back(i);
      if (c.end == RecordWalkEnd::kStopped) deleted.push_back(c.walked);
      EXPECT_EQ(w.visited, deleted) << where;
    }
  }
}

TEST(WalkRecords, EscStopsBetweenChunksNotPerRecord) {
  // With no pause between looks, the keyboard is looked at once per chunk.
  const auto table = Items(200);
  for (const size_t chunkSize : {size_t{64}, size_t{300}}) {
    int asked = 0;
    const Walked w = Walk(table, 200, chunkSize, {[&] { return ++asked == 3; }, {}, std::chrono::milliseconds(0)});
    EXPECT_EQ(w.result.end, RecordWalkEnd::kEscaped) << chunkSize;
    EXPECT_EQ(asked, 3) << chunkSize;
    // Three chunks were walked whole, nothing after them was visited.
    const uint32_t perChunk = static_cast<uint32_t>(chunkSize / 26);
    EXPECT_GE(w.result.walked, 3 * (perChunk - 1)) << chunkSize;
    EXPECT_LE(w.result.walked, 3 * (perChunk + 1)) << chunkSize;
    for (const uint32_t i : w.visited) EXPECT_LT(i, w.result.walked) << chunkSize;
  }
  // With the pause, a walk shorter than it looks once, after its first chunk.
  int asked = 0;
  EXPECT_EQ(Walk(table, 200, 64, {[&] { return ++asked > 1; }, {}, std::chrono::hours(1)}).result.end,
            RecordWalkEnd::kAllWalked);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace vornhelm
