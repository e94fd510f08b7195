#pragma once
// How far a long command has come, on the right of the status row: a
// command that runs longer than half a second shows the share of the
// working file it has passed, renewed a few times a second. The clock is a
// parameter, so that tests set the time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace vornhelm {

class ProgressNote {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kQuiet{500};   // no note before
  static constexpr std::chrono::milliseconds kRenew{200};   // at most this often

  explicit ProgressNote(Clock clock = [] { return std::chrono::steady_clock::now(); }) : clock_(std::move(clock)) {}

  // A command begins: no note until it has run for kQuiet.
  void Start();
  // The text to show now for `position` of `size` bytes passed, or nullopt-
  // like empty when nothing is due (too early, or shown lately).
  std::string Due(uint64_t position, uint64_t size);
  // The command has ended: no more notes until the next Start.
  void Stop() { running_ = false; }
  // Whether a note was shown since Start (to be cleared at the end).
  bool Shown() const { return shown_; }

 private:
  Clock clock_;
  std::chrono::steady_clock::time_point start_{}, last_{};
  bool running_ = false;
  bool shown_ = false;
};

}  // namespace vornhelm
