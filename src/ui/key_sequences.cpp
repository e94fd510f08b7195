#include "ui/key_sequences.h"

#include <cstdlib>
#include <string>

#include "ui/keys.h"

namespace vornhelm {
namespace {

constexpr int kEscapeByte = 27;
constexpr int kNoByte = -1;
// Longest sequence worth waiting for; past it the bytes are noise.
constexpr size_t kLongestSequence = 16;

// The number key of ESC [ n ~ (and of rxvt's shifted and control forms,
// which end in $, ^ or @ instead of ~).
int NumberedKey(int number) {
  switch (number) {
    case 1: case 7: return kKeyHome;    // vt220 / Linux console, rxvt
    case 4: case 8: return kKeyEnd;
    case 2: return kKeyInsert;
    case 3: return kKeyDelete;
    case 5: return kKeyPageUp;
    case 6: return kKeyPageDown;
    case 11: case 12: case 13: case 14: case 15: return kKeyF1 + (number - 11);
    case 17: case 18: case 19: case 20: case 21: return kKeyF6 + (number - 17);
    case 23: return kKeyF11;
    case 24: return kKeyF12;
    default: return 0;
  }
}

// The key of a sequence ending in a letter: ESC [ ... X and ESC O ... X.
int LetterKey(int final) {
  switch (final) {
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    case 'a': return kKeyUp;  // rxvt: shifted (ESC [) and control (ESC O) arrows
    case 'b': return kKeyDown;
    case 'c': return kKeyRight;
    case 'd': return kKeyLeft;
    case 'H': return kKeyHome;
    case 'F': return kKeyEnd;
    case 'P': return kKeyF1;
    case 'Q': return kKeyF2;
    case 'R': return kKeyF3;
    case 'S': return kKeyF4;
    case 'Z': return kKeyShiftTab;
    default: return 0;
  }
}

// The numeric keypad in application mode (ESC O and a lower-case letter),
// read as the PC keypad with NumLock off, as the terminfo entries name it.
int KeypadKey(int final) {
  switch (final) {
    case 'M': return kKeyEnter;
    case 'p': return kKeyInsert;
    case 'n': return kKeyDelete;
    case 'q': return kKeyEnd;
    case 'r': return kKeyDown;
    case 's': return kKeyPageDown;
    case 't': return kKeyLeft;
    case 'v': return kKeyRight;
    case 'w': return kKeyHome;
    case 'x': return kKeyUp;
    case 'y': return kKeyPageUp;
    case 'j': return '*';
    case 'k': return '+';
    case 'm': return '-';
    case 'o': return '/';
    default: return 0;
  }
}

bool IsParameter(int b) { return b >= 0x30 && b <= 0x3F; }     // digits ; < = > ?
bool IsIntermediate(int b) { return b >= 0x20 && b <= 0x2F && b != '$'; }
bool IsFinal(int b) { return (b >= 0x40 && b <= 0x7E) || b == '$'; }

// The first number of a parameter string ("1;5" gives 1), or -1.
int FirstNumber(const std::string& parameters) {
  int number = -1;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    number = (number < 0 ? 0 : number * 10) + (c - '0');
    if (number > 999) return -1;
  }
  return number;
}

bool IsFunctionKey(int key) { return (key >= kKeyF1 && key <= kKeyF10) || key == kKeyF11 || key == kKeyF12; }

// The key, or nothing for none; with Shift, Ctrl or Alt held a cursor key
// stays itself, while a function key is another key, which the PC keyboard
// gives a code of its own that nothing here answers (curses too reports
// Shift+F1 as F13).
std::optional<int> Known(int key, bool modified = false) {
  if (key == 0 || (modified && IsFunctionKey(key))) return std::nullopt;
  return key;
}

// Whether an xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4) holds Ctrl.
bool HoldsCtrl(std::string_view modifier) {
  if (modifier.empty() || modifier.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const int value = std::atoi(std::string(modifier).c_str());
  return value > 1 && ((value - 1) & 4) != 0;
}

// After ESC [ : the Linux console's ESC [ [ A..E, the X10 mouse report
// (passed over), or a control sequence of parameters and a final byte.
std::optional<int> ReadControlSequence(KeyByteSource& source) {
  int b = source.Next();
  if (b == '[') {
    const int letter = source.Next();
    if (letter >= 'A' && letter <= 'E') return kKeyF1 + (letter - 'A');
    return std::nullopt;
  }
  if (b == 'M') {  // a mouse report the curses library did not take: three bytes follow
    for (int i = 0; i < 3; ++i) source.Next();
    return std::nullopt;
  }
  std::string parameters;
  while (b != kNoByte && IsParameter(b) && parameters.size() < kLongestSequence) {
    parameters.push_back(static_cast<char>(b));
    b = source.Next();
  }
  while (b != kNoByte && IsIntermediate(b)) b = source.Next();
  if (b == kNoByte || !IsFinal(b) || parameters.size() >= kLongestSequence) return std::nullopt;
  if (!parameters.empty() && parameters[0] >= '<') return std::nullopt;  // private: mouse and the like
  const bool modified = parameters.find(';') != std::string::npos;
  if (modified && (b == 'C' || b == 'D') && HoldsCtrl(parameters.substr(parameters.find(';') + 1)))
    return b == 'C' ? kKeyCtrlRight : kKeyCtrlLeft;
  if (b == '~') return Known(NumberedKey(FirstNumber(parameters)), modified);
  if (b == '^' || b == '$' || b == '@') return Known(NumberedKey(FirstNumber(parameters)), true);
  return Known(LetterKey(b), modified);
}

// After ESC O : the application-mode cursor keys, F1..F4 and the keypad,
// perhaps with modifier digits (ESC O 5 A). ESC O alone is Alt+O.
std::optional<int> ReadSingleShift(KeyByteSource& source) {
  int b = source.Next();
  if (b == kNoByte) return AltKey('O');
  size_t digits = 0;
  while ((b >= '0' && b <= '9') || b == ';') {
    if (++digits > kLongestSequence) return std::nullopt;
    b = source.Next();
  }
  if (const int key = LetterKey(b)) return Known(key, digits > 0);
  return Known(KeypadKey(b));
}

}  // namespace

std::optional<int> ReadEscapeSequence(KeyByteSource& source) {
  const int b = source.Next();
  if (b == kNoByte) return kKeyEscape;
  if (b == '[') return ReadControlSequence(source);
  if (b == 'O') return ReadSingleShift(source);
  if (b == kEscapeByte) {
    // A second Escape: a sequence with Alt held (ESC ESC [ A), read without
    // it, or the first of two Escapes pressed in a row.
    const int after = source.Next();
    if (after == '[' || after == 'O') {
      source.PushBack(after);
      return ReadEscapeSequence(source);
    }
    if (after != kNoByte) source.PushBack(after);
    source.PushBack(kEscapeByte);
    return kKeyEscape;
  }
  if (b < 0x20 || b == 0x7F) {
    // Escape and then Enter, Tab or Backspace typed at once: two keys.
    source.PushBack(b);
    return kKeyEscape;
  }
  if (b < 0x80) {
    if (const int alt = AltKey(static_cast<char>(b))) return alt;
  }
  return std::nullopt;  // Alt with a key the PC keyboard gives no code
}

int ModifiedKeyByName(std::string_view name) {
  static constexpr struct {
    std::string_view prefix;
    int key;
  } kNames[] = {{"kUP", kKeyUp},   {"kDN", kKeyDown},  {"kLFT", kKeyLeft},   {"kRIT", kKeyRight},
                {"kHOM", kKeyHome}, {"kEND", kKeyEnd}, {"kIC", kKeyInsert},  {"kDC", kKeyDelete},
                {"kPRV", kKeyPageUp}, {"kNXT", kKeyPageDown}};
  for (const auto& n : kNames) {
    if (name.size() <= n.prefix.size() || name.substr(0, n.prefix.size()) != n.prefix) continue;
    const std::string_view rest = name.substr(n.prefix.size());
    if (rest.find_first_not_of("0123456789") != std::string_view::npos) continue;
    // Ctrl with Left or Right moves by a word or a field: a key of its own.
    if (HoldsCtrl(rest) && (n.key == kKeyLeft || n.key == kKeyRight))
      return n.key == kKeyLeft ? kKeyCtrlLeft : kKeyCtrlRight;
    return n.key;
  }
  return 0;
}

}  // namespace vornhelm
