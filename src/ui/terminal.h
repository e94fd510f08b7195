#pragma once
// A terminal front: where the kit's events come from and where its screen is
// shown. The ncurses front (curses_terminal.h) serves a real terminal, the
// scripted front (scripted_terminal.h) serves tests.
#include "ui/keys.h"
#include "ui/screen.h"

namespace vornhelm {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the screen as it stands (the kit calls this before it waits).
  virtual void Show(const Screen& screen) = 0;
  // Waits for the next event.
  virtual Event WaitEvent() = 0;
  // True when an event was typed ahead and can be read without waiting.
  virtual bool EventWaiting() = 0;
};

}  // namespace vornhelm
