#pragma once
// The terminal as the interactive program sees it. Ctrl-Break (SIGINT) is
// noticed whenever the program waits for input or polls for a key, and a
// hook may touch up the screen just before it is shown.
//
// A signal handler can do no more than raise a flag; the question whether
// to end is asked here, at the next read, where drawing a box is safe.
#include <csignal>
#include <functional>

#include "ui/terminal.h"

namespace vornhelm {

class WatchedTerminal : public Terminal {
 public:
  // `breakFlag` is raised by the SIGINT handler (null: no Ctrl-Break);
  // `waitForInput` blocks until input may be there or a signal arrived, and
  // answers false when the input has ended (null: the inner terminal's own
  // wait is used, as for scripted tests).
  WatchedTerminal(Terminal& inner, volatile std::sig_atomic_t* breakFlag,
                  std::function<bool()> waitForInput = {});

  void SetBreakHandler(std::function<void()> handler) { breakHandler_ = std::move(handler); }
  void SetBeforeShow(std::function<void()> hook) { beforeShow_ = std::move(hook); }
  // Called whenever the program polls for a key: long loops poll between
  // their steps, so the hook can show how far they are.
  void SetOnPoll(std::function<void()> hook) { onPoll_ = std::move(hook); }

  void Show(const Screen& screen) override;
  Event WaitEvent() override;
  bool EventWaiting() override;

 private:
  void CheckBreak();

  Terminal& inner_;
  volatile std::sig_atomic_t* breakFlag_;
  std::function<bool()> waitForInput_;
  std::function<void()> breakHandler_;
  std::function<void()> beforeShow_;
  std::function<void()> onPoll_;
  const Screen* lastShown_ = nullptr;
  bool handlingBreak_ = false;
  bool inBeforeShow_ = false;
};

// Installs the Ctrl-Break handler: SIGINT raises the returned flag. Not
// restartable, so that a wait for input returns to look at it.
volatile std::sig_atomic_t* InstallBreakHandler();

// Waits until `fd` has something to read or a signal arrives; false when
// its input has ended (end of file, hang-up, error), where a read would
// return at once with nothing.
bool WaitForInput(int fd);
bool WaitForStandardInput();

}  // namespace vornhelm
