#include "app/watched_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vornhelm {

namespace {

// The one piece of state a signal handler may touch.
volatile std::sig_atomic_t gBreakRaised = 0;

extern "C" void OnBreak(int) { gBreakRaised = 1; }

}  // namespace

volatile std::sig_atomic_t* InstallBreakHandler() {
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked wait returns with EINTR
  sigaction(SIGINT, &action, nullptr);
  return &gBreakRaised;
}

bool WaitForInput(int fd) {
  pollfd in{fd, POLLIN, 0};
  // EINTR is an answer too: the caller looks at the flag.
  if (::poll(&in, 1, -1) < 0) return true;
  if (in.revents & (POLLERR | POLLNVAL)) return false;
  // Readable with nothing to read is the end; so is a hang-up with nothing left.
  int available = 0;
  if (::ioctl(fd, FIONREAD, &available) != 0) return (in.revents & POLLHUP) == 0;
  return available > 0;
}

bool WaitForStandardInput() { return WaitForInput(STDIN_FILENO); }

WatchedTerminal::WatchedTerminal(Terminal& inner, volatile std::sig_atomic_t* breakFlag,
                                 std::function<bool()> waitForInput)
    : inner_(inner), breakFlag_(breakFlag), waitForInput_(std::move(waitForInput)) {}

void WatchedTerminal::Show(const Screen& screen) {
  lastShown_ = &screen;
  if (beforeShow_ && !inBeforeShow_) {
    inBeforeShow_ = true;
    beforeShow_();
    inBeforeShow_ = false;
  }
  inner_.Show(screen);
}

void WatchedTerminal::CheckBreak() {
  if (!breakFlag_ || !*breakFlag_ || handlingBreak_) return;
  *breakFlag_ = 0;
  if (!breakHandler_) return;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{handlingBreak_};
  handlingBreak_ = true;
  breakHandler_();
  // The question's box is gone: show the screen as it is again.
  if (lastShown_) Show(*lastShown_);
}

Event WatchedTerminal::WaitEvent() {
  for (;;) {
    CheckBreak();
    if (!waitForInput_) return inner_.WaitEvent();
    if (inner_.EventWaiting()) return inner_.WaitEvent();
    if (!waitForInput_()) throw InputEnded();
  }
}

bool WatchedTerminal::EventWaiting() {
  CheckBreak();
  if (onPoll_) onPoll_();
  return inner_.EventWaiting();
}

}  // namespace vornhelm
