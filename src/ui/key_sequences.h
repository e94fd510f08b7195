#pragma once
// Keys as terminals send them: the escape sequences of the cursor block and
// the function keys, in every form in common use (xterm in normal and
// application mode, vt220, rxvt, the Linux console, screen and tmux),
// whatever the terminfo entry in force claims. A sequence nobody knows is
// swallowed whole: it never reaches a dialog as a bare Escape followed by
// stray characters.
#include <optional>
#include <string_view>

namespace vornhelm {

// Where the bytes after an Escape come from.
class KeyByteSource {
 public:
  virtual ~KeyByteSource() = default;
  // The next byte, or -1 when none arrives within the Escape delay.
  virtual int Next() = 0;
  // Gives a byte back, to be read again by the next Next() or by the front.
  virtual void PushBack(int byte) = 0;
};

// Reads the rest of a sequence whose Escape has just been read: the key it
// stands for (Escape alone, Alt+letter, a cursor or function key), or
// nothing when the sequence is unknown.
std::optional<int> ReadEscapeSequence(KeyByteSource& source);

// The key of a curses key name for a cursor key with modifiers held
// ("kUP5" is Ctrl+Up, "kHOM2" Shift+Home): the key without them, or 0.
int ModifiedKeyByName(std::string_view name);

}  // namespace vornhelm
