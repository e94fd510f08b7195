// What the repairs read from a record pass's findings: where the count
// stops, and which records are bad or begin with a mark.
#include "app/step_findings.h"

#include <gtest/gtest.h>

namespace vornhelm {
namespace {

// Every case is run with fit 10. The last two cases give no stop, one because the pass is not
// whole and one because it walked only 9 records.
TEST(StepFindings, TellWhereTheCountStopsOnlyWhenTheyCoverTheRecords) {
  const RecordFinding markOnFirst{0, false, true}, badOnFirst{0, true, true}, mark3{3, false, true},
      markedAndBad3{3, true, true}, bad5{5, true, false};
  struct Case {
    const char* what;
    RecordFindings found;
    std::optional<PatternCount> stop;
  };
  const Case cases[] = {
      {"a mark on the first record does not stop it", {{markOnFirst, bad5}, 10, true},
       PatternCount{5, PatternStop::kInvalidRecord}},
      {"a mark later does", {{mark3, bad5}, 10, true}, PatternCount{3, PatternStop::kEndMark}},
      {"a mark on a bad record is a mark", {{markedAndBad3}, 10, true}, PatternCount{3, PatternStop::kEndMark}},
      {"a bad first record stops it there", {{badOnFirst}, 10, true}, PatternCount{0, PatternStop::kInvalidRecord}},
      {"nothing found: the end decides, which they do not know", {{}, 10, true}, std::nullopt},
      {"the pass did not list them all", {{bad5}, 10, false}, std::nullopt},
      {"the pass walked fewer records than fit", {{bad5}, 9, true}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PatternCount> stop = StopFromFindings(c.found, 10);
    ASSERT_EQ(stop.has_value(), c.stop.has_value()) << c.what;
    if (!stop) continue;
    EXPECT_EQ(stop->matching, c.stop->matching) << c.what;
    EXPECT_EQ(stop->stop, c.stop->stop) << c.what;
  }
}

TEST(StepFindings, ListOnlyTheCountedRecords) {
  // Count 9 leaves out record 9. The marked records are 0 and 4. The bad records 2 and 4 are
  // reported from 1 as 3 and 5. Records 5 to 8 have no finding, but from 4 on one does. Cover
  // needs walked 10 to be at least the count, so it holds for 10 and fails for 11.
  const RecordFindings found{{{0, false, true}, {2, true, false}, {4, true, true}, {9, true, true}}, 10, true};
  EXPECT_EQ(MarkedRecords(found, 9), (std::vector<uint32_t>{0, 4}));
  EXPECT_EQ(BadRecordsFound(found, 9), (std::vector<uint32_t>{3, 5}));
  EXPECT_TRUE(NoFindingFrom(found, 5, 9));
  EXPECT_FALSE(NoFindingFrom(found, 4, 9));
  EXPECT_TRUE(FindingsCover(found, 10));
  EXPECT_FALSE(FindingsCover(found, 11));
}

}  // namespace
}  // namespace vornhelm
