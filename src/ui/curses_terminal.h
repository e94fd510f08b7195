#pragma once
// The ncurses front: shows the kit's screen on a real terminal (code page 437
// mapped to Unicode when the wide-character ncurses library is linked, to
// line-drawing and ASCII stand-ins otherwise) and turns keys and mouse
// buttons into the kit's events. A terminal smaller than the kit's screen
// shows a message asking for a larger window until it is resized.
#include <deque>
#include <map>

#include "ui/terminal.h"

namespace vornhelm {

class CursesTerminal : public Terminal {
 public:
  // Takes over the terminal; the destructor gives it back.
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Show(const Screen& screen) override;
  Event WaitEvent() override;
  bool EventWaiting() override;

  // Whether cells are drawn as Unicode (the wide library is present).
  static bool Wide();

 private:
  bool TooSmall(const Screen& screen) const;
  void ShowTooSmall(const Screen& screen);
  // Reads what the terminal has (waiting when `wait`) into pending_.
  void Poll(bool wait);
  void Translate(int code, bool isKeyCode);

  std::deque<Event> pending_;
  const Screen* shown_ = nullptr;
  std::map<char32_t, uint8_t> fromUnicode_;
  bool colour_ = false;
  int top_ = 0, left_ = 0;  // where the screen stands in a larger terminal
};

}  // namespace vornhelm
