/*
 * Renders a Screen as text rows and plays back a queue of scripted input events. The builders
 * append events; WaitEvent takes the front one and stores the text from the last Show beside it,
 * so ScreenAtEvent(n) gives the screen as it stood when event n was read.
 */
#include "ui/scripted_terminal.h"

#include "ui/cp437.h"

namespace vornhelm {

// Every column is emitted, trailing blanks included, so each row has Columns() characters in ASCII
// style.
std::string ScreenRow(const Screen& screen, int row, TextStyle style) {
  std::string out;
  for (int c = 0; c < screen.Columns(); ++c) {
    const uint8_t ch = screen.At(row, c).ch;
    if (style == TextStyle::kAscii)
      out += Cp437ToAscii(ch);
    else
      AppendUtf8(out, Cp437ToUnicode(ch));
  }
  return out;
}

std::vector<std::string> ScreenText(const Screen& screen, TextStyle style) {
  std::vector<std::string> rows;
  for (int r = 0; r < screen.Rows(); ++r) rows.push_back(ScreenRow(screen, r, style));
  return rows;
}

ScriptedTerminal& ScriptedTerminal::Key(int key, bool typedAhead) {
  events_.push_back({Event::KeyEvent(key), typedAhead});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
  // The cast through uint8_t keeps bytes above 0x7F as positive key codes; none are marked typed
  // ahead.
  for (char c : text) Key(static_cast<uint8_t>(c));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Press(int row, int column) {
  events_.push_back({Event::Press(row, column), false});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Release(int row, int column) {
  events_.push_back({Event::Release(row, column), false});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Click(int row, int column) {
  // Two scripted events, the press first.
  return Press(row, column).Release(row, column);
}

// Captured in the default ASCII style.
void ScriptedTerminal::Show(const Screen& screen) { lastShown_ = ScreenText(screen); }

Event ScriptedTerminal::WaitEvent() {
  // An exhausted script throws instead of blocking.
  if (events_.empty()) throw ScriptEnded();
  const Event event = events_.front().event;
  events_.pop_front();
  // One snapshot per event returned, so EventsRead() counts the WaitEvent calls that returned.
  atEvent_.push_back(lastShown_);
  return event;
}

// Only the flag of the front event counts.
bool ScriptedTerminal::EventWaiting() { return !events_.empty() && events_.front().typedAhead; }

}  // namespace vornhelm
