/*
 * Throttles a progress text: none until kQuiet after Start, then one percentage at most every
 * kRenew, timed by the injected clock.
 */
#include "app/progress_note.h"

#include <algorithm>

namespace vornhelm {

void ProgressNote::Start() {
  start_ = clock_();
  running_ = true;
  shown_ = false;
}

std::string ProgressNote::Due(uint64_t position, uint64_t size) {
  if (!running_ || size == 0) return {};
  const auto now = clock_();
  if (now - start_ < kQuiet || (shown_ && now - last_ < kRenew)) return {};
  last_ = now;
  shown_ = true;
  // Rounds down; 300 of 100 clamps to 100.
  const uint64_t percent = std::min<uint64_t>(100, position * 100 / size);
  return " " + std::to_string(percent) + "% of the file ";
}

}  // namespace vornhelm
