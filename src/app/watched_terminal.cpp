#include "app/watched_terminal.h"

#include <poll.h>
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

void WaitForStandardInput() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  ::poll(&in, 1, -1);  // EINTR is an answer too: the caller looks at the flag
}

WatchedTerminal::WatchedTerminal(Terminal& inner, volatile std::sig_atomic_t* breakFlag,
                                 std::function<void()> waitForInput)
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
    waitForInput_();
  }
}

bool WatchedTerminal::EventWaiting() {
  CheckBreak();
  return inner_.EventWaiting();
}

}  // namespace vornhelm
