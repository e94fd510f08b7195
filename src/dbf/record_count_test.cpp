// The record count a header can hold: dBASE II counts in 16 bits.
#include "dbf/record_count.h"

#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

TEST(ResetRecordCount, RefusesWhatADbase2HeaderCannotCount) {
  struct Case {
    bool dbase2;
    uint32_t count;
    bool set;
  };
  // On a dBASE II table 65535 is the largest count accepted and 65536 the first refused, while
  // other tables take 70000.
  const Case cases[] = {{true, 65535, true}, {true, 65536, false}, {true, 70000, false}, {false, 70000, true}};
  for (const Case& c : cases) {
    TestProgram t;
    TableBuilder b;
    b.Field("A", 'C', 3).Row({"abc"});
    t.Put("T.DBF", c.dbase2 ? b.BuildDbase2() : b.Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    const Outcome done = ResetRecordCount(t.p, c.count);
    EXPECT_EQ(done.Ok(), c.set) << c.count;
    // A refused count leaves the builder's single row as the count, 1.
    EXPECT_EQ(t.p.file.workingHeader.recordCount, c.set ? c.count : 1u) << c.count;
    EXPECT_EQ(t.p.State(HeaderDirty), c.set) << c.count;
    if (!c.set) {
      // The refusal text must name the 65535 limit.
      EXPECT_NE(done.text.find("65535"), std::string::npos) << done.text;
    }
  }
}

}  // namespace
}  // namespace vornhelm
