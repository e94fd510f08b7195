#pragma once
// The looks at the keyboard and the reports of progress of one record walk
// (record_walker.h): a look can cost a terminal round trip, so it comes no
// sooner than the probe's interval after the last; progress is told a few
// times a second at most.
#include <chrono>
#include <cstdint>

#include "diagnosis/record_walker.h"

namespace vornhelm {

// Records visited one by one between two looks at the keyboard.
constexpr uint32_t kVisitsBetweenPolls = 4096;

class Pacer {
 public:
  explicit Pacer(const WalkProbe& probe) : probe_(probe), lastPoll_(Clock::now()), lastProgress_(lastPoll_) {}

  bool Escaped() {
    if (!probe_.escapePressed) return false;
    // The first look comes at once: a key typed ahead stops even a short walk.
    const auto now = Clock::now();
    if (polled_ && now - lastPoll_ < probe_.pollInterval) return false;
    polled_ = true;
    lastPoll_ = now;
    return probe_.escapePressed();
  }

  void Progress(uint32_t walked) {
    if (!probe_.progress) return;
    const auto now = Clock::now();
    if (now - lastProgress_ < kProgressInterval) return;
    lastProgress_ = now;
    probe_.progress(walked);
  }

 private:
  using Clock = std::chrono::steady_clock;
  // The caller hears where the walk stands at most this often.
  static constexpr auto kProgressInterval = std::chrono::milliseconds(250);

  const WalkProbe& probe_;
  bool polled_ = false;
  Clock::time_point lastPoll_;
  Clock::time_point lastProgress_;
};

}  // namespace vornhelm
