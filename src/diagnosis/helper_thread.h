#pragma once
// One job at a time on a thread of its own, so that the caller can go on
// with other work (reading the next chunk of a table) meanwhile. The thread
// lives as long as the object and sleeps between jobs.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vornhelm {

class HelperThread {
 public:
  // Throws std::system_error when no thread can be had.
  HelperThread();
  ~HelperThread();
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  // Starts `job`; the job started before must have been waited for.
  void Start(std::function<void()> job);
  // Returns when the job started last has finished.
  void Wait();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;  // set while a job waits or runs
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is built
};

}  // namespace vornhelm
