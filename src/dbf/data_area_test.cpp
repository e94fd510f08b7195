#include "dbf/data_area.h"

#include <gtest/gtest.h>

namespace vornhelm {
namespace {

TEST(DataArea, RecordsThatFitNeverWrap) {
  struct Case {
    uint32_t fileSize, headerLength, recordLength, records;
  } cases[] = {
      {194, 194, 50, 0},        // cut right after the header terminator
      {100, 194, 50, 0},        // shorter than the header: no negative area
      {0, 33, 10, 0},           // empty file
      {244, 194, 50, 1},        // exactly one record
      {293, 194, 50, 1},        // a partial second record does not count
      {1000, 194, 0, 0},        // record length 0
      {0xFFFFFFFF, 32, 1, 0xFFFFFFDF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordsThatFit(c.fileSize, c.headerLength, c.recordLength), c.records)
        << c.fileSize << " " << c.headerLength << " " << c.recordLength;
    EXPECT_LE(DataAreaBytes(c.fileSize, c.headerLength), c.fileSize);
  }
}

TEST(DataArea, OverrunIsComputedWithoutOverflow) {
  EXPECT_TRUE(RecordsOverrunFile(1000, 100, 0x10000, 0x10000));  // 2^32 wraps to 0 in 32 bits
  EXPECT_TRUE(RecordsOverrunFile(299, 100, 4, 50));
  EXPECT_FALSE(RecordsOverrunFile(300, 100, 4, 50));
}

}  // namespace
}  // namespace vornhelm
