#pragma once
// The kit's key codes and input events. Plain characters keep their byte
// value (Enter 13, Escape 27, Backspace 8, Tab 9); extended keys are 0x100
// plus the PC keyboard scan code, as a DOS keyboard read gives them after its
// leading zero.
#include <cstdint>

namespace vornhelm {

enum Key : int {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeySpace = 32,

  kKeyExtended = 0x100,
  kKeyShiftTab = 0x10F,
  kKeyF1 = 0x13B,
  kKeyF2 = 0x13C,
  kKeyF3 = 0x13D,
  kKeyF4 = 0x13E,
  kKeyF5 = 0x13F,
  kKeyF6 = 0x140,
  kKeyF7 = 0x141,
  kKeyF8 = 0x142,
  kKeyF9 = 0x143,
  kKeyF10 = 0x144,
  kKeyHome = 0x147,
  kKeyUp = 0x148,
  kKeyPageUp = 0x149,
  kKeyLeft = 0x14B,
  kKeyRight = 0x14D,
  kKeyEnd = 0x14F,
  kKeyDown = 0x150,
  kKeyPageDown = 0x151,
  kKeyInsert = 0x152,
  kKeyDelete = 0x153,
  kKeyCtrlLeft = 0x173,
  kKeyCtrlRight = 0x174,
  kKeyF11 = 0x185,
  kKeyF12 = 0x186,

  // Mouse buttons as Ui::ReadKey reports them (press and release apart).
  kKeyMousePress = 0x1000,
  kKeyMouseRelease = 0x1001,
};

// The key that the kit's key table binds to its function 6: put the current
// field into its modify state, keeping what it holds.
constexpr int kKeyEditField = kKeyF3;
// The key that asks to leave the program from any menu.
constexpr int kKeyQuit = 0x12D;  // Alt+X

// Alt+letter: 0x100 plus the scan code of the letter key (0 if `letter` is not
// a letter).
int AltKey(char letter);
// The letter of an Alt+letter key in upper case, or 0.
char AltLetter(int key);

struct Event {
  enum class Type { kKey, kMousePress, kMouseRelease };
  Type type = Type::kKey;
  int key = 0;      // for kKey
  int row = 0;      // for mouse events: screen cell
  int column = 0;

  static Event KeyEvent(int k) { return Event{Type::kKey, k, 0, 0}; }
  static Event Press(int r, int c) { return Event{Type::kMousePress, 0, r, c}; }
  static Event Release(int r, int c) { return Event{Type::kMouseRelease, 0, r, c}; }
  bool IsKey() const { return type == Type::kKey; }
  bool IsMouse() const { return type != Type::kKey; }
};

}  // namespace vornhelm
