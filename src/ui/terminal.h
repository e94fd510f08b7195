#pragma once
// A terminal front: where the kit's events come from and where its screen is
// shown. The ncurses front (curses_terminal.h) serves a real terminal, the
// scripted front (scripted_terminal.h) serves tests.
#include <stdexcept>

#include "ui/keys.h"
#include "ui/screen.h"

namespace vornhelm {

// Thrown by WaitEvent when no event can ever come: the input reached its
// end (a terminal hung up, a closed pipe, a script run out).
struct InputEnded : std::runtime_error {
  explicit InputEnded(const char* what = "the input has ended") : std::runtime_error(what) {}
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the screen as it stands (the kit calls this before it waits).
  virtual void Show(const Screen& screen) = 0;
  // Waits for the next event; throws InputEnded when the input has ended.
  virtual Event WaitEvent() = 0;
  // True when an event was typed ahead and can be read without waiting.
  virtual bool EventWaiting() = 0;
};

}  // namespace vornhelm
