#include "disk/break_position.h"

#include <gtest/gtest.h>

namespace vornhelm {
namespace {

struct Case {
  const char* what;
  BreakInput in;
  bool found;
  BreakPosition expected;
};

// firstBad, errorPosition, recordLength, headerLength, clusterSize, recordCount
const Case kCases[] = {
    // Record 9 covers offsets 500..549: the boundary at 512 lies inside it.
    {"boundary inside the first bad record", {9, 0, 50, 100, 512, 20}, true, {12, 9, 512}},
    // Record 10 covers 550..599: no boundary; record 9 holds it.
    {"boundary inside the record before", {10, 0, 50, 100, 512, 20}, true, {12, 9, 512}},
    // Record 9 covers 462..511 with header 62: it ends on the boundary.
    {"bad record ends on the boundary", {9, 0, 50, 62, 512, 20}, true, {50, 9, 512}},
    // Record 10 covers 512..561 with header 62: it begins on the boundary.
    {"bad record begins on the boundary", {10, 0, 50, 62, 512, 20}, true, {0, 10, 512}},
    {"no boundary near the bad record", {5, 0, 50, 100, 512, 20}, false, {}},
    {"no bad record", {0, 0, 50, 100, 512, 20}, false, {}},
    // A break inside the first cluster has nothing before it to join to.
    {"break in the first cluster", {1, 0, 100, 66, 512, 20}, false, {}},
    // Record 1 of 2000 bytes (offsets 100..2099) holds boundaries at 512,
    // 1024, 1536 and 2048; its first bad byte at position 700 (offset 799)
    // puts the join at 512, 412 bytes into it.
    {"long record, first bad byte decides", {1, 700, 2000, 100, 512, 4}, true, {412, 1, 512}},
    {"long record, bad byte past the last boundary", {1, 1990, 2000, 100, 512, 4}, true, {1948, 1, 2048}},
};

TEST(BreakPosition, FollowsTheFirstBadRecord) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::optional<BreakPosition> at = FindBreak(c.in);
    ASSERT_EQ(at.has_value(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(at->phase, c.expected.phase);
    EXPECT_EQ(at->record, c.expected.record);
    EXPECT_EQ(at->position, c.expected.position);
  }
}

TEST(BreakPosition, EndOfRecordsKeepsThePhaseWhole) {
  const BreakPosition at = BreakAtEndOfRecords({5, 0, 50, 100, 512, 20});
  EXPECT_EQ(at.phase, 50u);
  EXPECT_EQ(at.record, 20u);
  EXPECT_EQ(at.position, 1100u);
}

}  // namespace
}  // namespace vornhelm
