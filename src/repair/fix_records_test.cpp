// Which bad records the automatic fix may take without a person: the file
// must end at its counted records, and runs of bad records must be in step.
#include "repair/fix_records.h"

#include <gtest/gtest.h>

namespace vornhelm {
namespace {

TEST(PlanRecordFix, FixesOnlyWhenTheRecordsAreInStep) {
  // 10 records of 20 bytes behind a 100-byte header end at 300.
  const TableShape exact{300, 100, 20, 10, false};
  const TableShape marked{301, 100, 20, 10, true};
  const TableShape strayByte{301, 100, 20, 10, false};
  const TableShape slack{325, 100, 20, 10, true};
  const TableShape shorter{290, 100, 20, 10, false};
  struct Case {
    const char* what;
    TableShape shape;
    std::vector<uint32_t> bad;
    bool fixed;
  };
  const Case cases[] = {
      {"one bad record, file ends at the count", exact, {4}, true},
      {"the end mark follows the count", marked, {10}, true},
      {"a run of bad records before a sound one", marked, {3, 4, 5}, true},
      {"two runs, the last reaching the end", marked, {2, 3, 9, 10}, true},
      {"the last record bad, no end mark", exact, {10}, true},
      // One byte lost: every record after the loss is shifted and the end
      // mark has moved into the last one.
      {"a run up to the end, no end mark", exact, {2, 3, 9, 10}, false},
      {"a byte that is no end mark follows", strayByte, {10}, false},
      {"slack after the end mark", slack, {10}, false},
      {"bytes lost", shorter, {4}, false},
      {"a record number past the count", exact, {11}, false},
  };
  for (const Case& c : cases) {
    const RecordFixPlan plan = PlanRecordFix(c.shape, c.bad);
    EXPECT_EQ(plan.refusal.empty(), c.fixed) << c.what << ": " << plan.refusal;
    EXPECT_EQ(plan.records, c.fixed ? c.bad : std::vector<uint32_t>{}) << c.what;
  }
}

}  // namespace
}  // namespace vornhelm
