// Waiting for input on a descriptor: data, the end of a pipe.
#include "app/watched_terminal.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vornhelm {
namespace {

TEST(WaitForInput, TellsInputFromItsEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "k", 1), 1);
  EXPECT_TRUE(WaitForInput(ends[0]));   // a key is there
  char key = 0;
  ASSERT_EQ(read(ends[0], &key, 1), 1);
  close(ends[1]);
  EXPECT_FALSE(WaitForInput(ends[0]));  // the writer is gone: nothing will come
  close(ends[0]);
}

}  // namespace
}  // namespace vornhelm
