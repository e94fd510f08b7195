#pragma once
// The field editor: one line of text in a field of fixed screen width that
// scrolls sideways when the text is longer. In its fixed-width byte mode (the
// record form's fields) the text never changes length: typing overwrites,
// Backspace and Delete only move left, and 0x00 bytes are ordinary bytes.
#include <cstdint>
#include <string>

#include "ui/screen.h"

namespace vornhelm {

// Flags of the field editor.
enum LineEditFlags : uint16_t {
  kLineUpperCase = 0x8000,         // typed letters become upper case
  kLineSpaceToUnderscore = 0x4000, // a typed space becomes '_'
  kLineFileNameChars = 0x2000,     // refuse characters DOS forbids in names
  kLineClassMask = 0x0007,         // field class; 0 is free text
};

// True when DOS forbids `c` in a file name (path separators and the drive
// colon are allowed, since fields take paths).
bool IsFileNameIllegal(uint8_t c);

class LineEditor {
 public:
  LineEditor(std::string text, int maxLength, uint16_t flags, bool fixedWidth);

  enum class Outcome { kChanged, kMoved, kRefused, kNotMine };
  // Handles an editing key (characters, Left, Right, Home, End, Backspace,
  // Delete, Insert); other keys are kNotMine.
  Outcome HandleKey(int key);

  // Draws the visible part of the text over `width` columns and places the
  // screen cursor when `active`.
  void Draw(Screen& screen, int row, int column, int width, uint8_t attr, uint8_t nullAttr,
            bool active);

  const std::string& Text() const { return text_; }
  int Cursor() const { return cursor_; }
  void SetCursor(int position);
  bool Changed() const { return changed_; }

 private:
  void Scroll(int width);

  std::string text_;
  int maxLength_;
  uint16_t flags_;
  bool fixedWidth_;
  bool overwrite_;
  int cursor_ = 0;
  int scroll_ = 0;
  bool changed_ = false;
};

}  // namespace vornhelm
