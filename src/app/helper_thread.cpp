/*
 * One worker thread runs jobs: Start stores a job and signals go_, Wait blocks on done_ until that
 * job ends, and destruction stops and joins the thread.
 */
#include "app/helper_thread.h"

namespace vornhelm {

HelperThread::HelperThread() : thread_([this] { Run(); }) {}

HelperThread::~HelperThread() {
  stopping_ = true;
  go_.release();
  thread_.join();
}

void HelperThread::Start(std::function<void()> job) {
  job_ = std::move(job);
  go_.release();
}

void HelperThread::Wait() { done_.acquire(); }

void HelperThread::Run() {
  for (;;) {
    go_.acquire();
    if (stopping_) return;
    job_();
    done_.release();
  }
}

}  // namespace vornhelm
