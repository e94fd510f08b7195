#pragma once
// The scripted front for tests: a list of events that the program reads in
// order, and the screen given back as text.
//
// An event is delivered only when the program reads input. EventWaiting() is
// true only while the next event was marked as typed ahead, so that a long
// scan that polls for a key is not stopped by a key meant for a later dialog.
// Reading past the end of the script throws ScriptEnded, the scripted end of
// input, so a test that misjudges a dialog fails instead of hanging.
//
// Screen text: each row as UTF-8 (code page 437 glyphs as Unicode, the 0x00
// byte as a space), or as plain ASCII (line drawing as + - | =, other
// non-ASCII bytes as '.').
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/terminal.h"

namespace vornhelm {

struct ScriptEnded : InputEnded {
  ScriptEnded() : InputEnded("the script has no more events") {}
};

enum class TextStyle { kUtf8, kAscii };

// One row of the screen as text (trailing blanks kept).
std::string ScreenRow(const Screen& screen, int row, TextStyle style = TextStyle::kAscii);
std::vector<std::string> ScreenText(const Screen& screen, TextStyle style = TextStyle::kAscii);

class ScriptedTerminal : public Terminal {
 public:
  // Builders; `typedAhead` marks the event as already waiting.
  ScriptedTerminal& Key(int key, bool typedAhead = false);
  ScriptedTerminal& Type(std::string_view text);  // one key per character
  ScriptedTerminal& Press(int row, int column);
  ScriptedTerminal& Release(int row, int column);
  ScriptedTerminal& Click(int row, int column);   // press, then release

  void Show(const Screen& screen) override;
  Event WaitEvent() override;
  bool EventWaiting() override;

  size_t Remaining() const { return events_.size(); }
  // The screen as shown when the n-th event (from 0) was read.
  const std::vector<std::string>& ScreenAtEvent(size_t n) const { return atEvent_.at(n); }
  size_t EventsRead() const { return atEvent_.size(); }

 private:
  struct Scripted {
    Event event;
    bool typedAhead;
  };
  std::deque<Scripted> events_;
  std::vector<std::string> lastShown_;
  std::vector<std::vector<std::string>> atEvent_;
};

}  // namespace vornhelm
