/*
 * Tests TestRecordsPastCount on small tables whose header count covers all, some or none of the
 * stored records, or that are followed by junk, blanks, end marks or a stray mark. A second test
 * runs the whole diagnosis and then the record count reset it recommends.
 */
#include "diagnosis/records_past_count.h"

#include <gtest/gtest.h>

#include "dbf/data_area.h"
#include "dbf/record_count.h"
#include "diagnosis/diagnosis.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Three sound records of 10 bytes each: the deletion flag, NAME of 6 and QTY of 3, which is why
// the "junk as long as records" case uses ten bytes.
TableBuilder Fruit() {
  TableBuilder b;
  b.Field("NAME", 'C', 6).Field("QTY", 'N', 3).Row({"apple", "1"}).Row({"pear", "10"}).Row({"plum", "3"});
  return b;
}

// What follows the counted records, and what the test makes of it.
TEST(RecordsPastCount, WholeRecordsAfterTheCount) {
  // `seen` is the expected CountTooSmall bit, `records` and `sound` what p.diagnosis should note,
  // and `junk` the BytesPastCount bit; `junk` defaults to false, so only the junk cases give it.
  const struct {
    const char* what;
    std::vector<uint8_t> table;
    bool seen;
    uint32_t records;
    bool sound;
    bool junk = false;  // BytesPastCount
  } cases[] = {
      {"the count covers every record", Fruit().Build(), false, 0, false},
      {"two sound records past the count", Fruit().RecordCount(1).Build(), true, 2, true},
      {"... and no end mark", Fruit().RecordCount(2).NoEofMark().Build(), true, 1, true},
      {"a record past the count that fails the test", Fruit().Record(" ab\x01" "def 12").RecordCount(3).Build(),
       true, 1, false},
      {"junk shorter than a record", Fruit().Record("12345").RecordLength(10).RecordCount(3).Build(), false, 0,
       false, true},
      {"junk as long as records", Fruit().Record("1234567890").RecordCount(3).Build(), false, 0, false, true},
      {"blanks, then the end mark", Fruit().Record("   ").RecordLength(10).RecordCount(3).Build(), false, 0,
       false},
      {"end marks as slack", Fruit().Record(std::string(10, '\x1a')).RecordCount(3).Build(), false, 0, false},
      // A stray mark at a record start with sound records behind it.
      {"an end mark, then records", Fruit().Record("\x1a" "fig     5").Record(" kiwi    7").RecordCount(3).Build(),
       true, 2, true},
      {"a count of zero", Fruit().RecordCount(0).Build(), true, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    t.Put("T.DBF", c.table);
    ASSERT_EQ(t.Open("T.DBF"), 0);
    // BadVersion is set beforehand so that each case also checks that the test keeps damage bits
    // other than its own two.
    t.p.DamageFlags |= BadVersion;  // other bits are kept
    TestRecordsPastCount(t.p);
    EXPECT_EQ(t.p.Damage(CountTooSmall), c.seen);
    EXPECT_EQ(t.p.Damage(BytesPastCount), c.junk);
    EXPECT_TRUE(t.p.Damage(BadVersion));
    EXPECT_EQ(t.p.diagnosis.recordsPastCount, c.records);
    EXPECT_EQ(t.p.diagnosis.recordsPastCountSound, c.sound);
  }
}

// With a count of 1 and three records stored, the report must name the hidden records and
// recommend the count reset, and the reset must bring the count back to 3.
TEST(RecordsPastCount, TheDiagnosisOffersTheLargerCount) {
  TestProgram t;
  t.Put("T.DBF", Fruit().RecordCount(1).Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  t.p.SetState(DiskClean | DiskChecked);
  const uint32_t good = RunDiagnosisChecks(t.p, t.viewer);
  EXPECT_TRUE(t.p.Damage(CountTooSmall));
  ShowDiagnosisReport(t.p, t.viewer, good, ReportMode::kFull);
  const std::vector<std::string>& lines = t.ui.lastWindow;
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      " Records stored after the record count indicated by header are not seen."),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " Recommended repair:  Reset record count."), lines.end());
  ASSERT_EQ(t.p.RepairCode, kRepairRecordCount);
  const DbfHeader& h = t.p.file.workingHeader;
  // RecordsThatFit works from the file size, header length and record length; the trailing end
  // mark alone is no whole record, so the count becomes 3 and CountTooSmall is cleared.
  ASSERT_TRUE(ResetRecordCount(t.p, RecordsThatFit(t.p.file.fileSize, h.headerLength, h.recordLength)).Ok());
  EXPECT_EQ(t.p.file.workingHeader.recordCount, 3u);
  EXPECT_FALSE(t.p.Damage(CountTooSmall));
}

}  // namespace
}  // namespace vornhelm
