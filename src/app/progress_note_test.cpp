#include "app/progress_note.h"

#include <gtest/gtest.h>

namespace vornhelm {
namespace {

using namespace std::chrono_literals;

TEST(ProgressNote, QuietForHalfASecondThenAFewTimesASecond) {
  std::chrono::steady_clock::time_point now{};
  ProgressNote note([&] { return now; });
  EXPECT_EQ(note.Due(10, 100), "");  // not started
  note.Start();
  now += 499ms;
  EXPECT_EQ(note.Due(10, 100), "");
  EXPECT_FALSE(note.Shown());
  now += 1ms;
  EXPECT_EQ(note.Due(25, 100), " 25% of the file ");
  EXPECT_TRUE(note.Shown());
  now += 100ms;
  EXPECT_EQ(note.Due(30, 100), "");  // shown lately
  now += 100ms;
  EXPECT_EQ(note.Due(300, 100), " 100% of the file ");  // past the end counts as all
  note.Stop();
  now += 1s;
  EXPECT_EQ(note.Due(50, 100), "");
  EXPECT_TRUE(note.Shown());  // until the next command starts
  note.Start();
  EXPECT_FALSE(note.Shown());
  now += 1s;
  EXPECT_EQ(note.Due(5, 0), "");  // no file: nothing to measure
}

}  // namespace
}  // namespace vornhelm
