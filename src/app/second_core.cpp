/*
 * Runs a job on a worker thread: Start stores it and releases go_, Run executes it, and Wait
 * blocks until done_ is released.
 */
#include "app/second_core.h"

namespace vornhelm {

SecondCore::SecondCore() : thread_([this] { Run(); }) {}

SecondCore::~SecondCore() {
  stopping_ = true;
  go_.release();
  thread_.join();
}

void SecondCore::Start(std::function<void()> job) {
  job_ = std::move(job);
  go_.release();
}

void SecondCore::Wait() { done_.acquire(); }

void SecondCore::Run() {
  for (;;) {
    go_.acquire();
    if (stopping_) return;
    job_();
    done_.release();
  }
}

}  // namespace vornhelm
