/*
 * Edits one line of text by keys and draws a window of it at a given width. In fixed-width mode
 * the text is padded to maxLength and typing always overwrites, so its length never changes.
 * Otherwise keys insert or overwrite within maxLength. HandleKey updates the text and the cursor,
 * and Draw scrolls first so the cursor stays visible.
 */
#include "ui/line_editor.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ui/keys.h"

namespace vornhelm {

// The c < 0x20 test must come first, because strchr also matches the terminating null, which would
// report byte 0 as listed.
bool IsFileNameIllegal(uint8_t c) {
  return c < 0x20 || std::strchr("\"*+,;<=>?[]|", c) != nullptr;
}

// Fixed-width text is padded with blanks to maxLength, with the cursor at 0 and overwrite on.
// Other text is cut to maxLength and the cursor is placed after its end.
LineEditor::LineEditor(std::string text, int maxLength, uint16_t flags, bool fixedWidth)
    : text_(std::move(text)),
      maxLength_(maxLength),
      flags_(flags),
      fixedWidth_(fixedWidth),
      overwrite_(fixedWidth) {
  if (fixedWidth_) {
    text_.resize(static_cast<size_t>(maxLength_), ' ');
    cursor_ = 0;
  } else {
    if (static_cast<int>(text_.size()) > maxLength_) text_.resize(static_cast<size_t>(maxLength_));
    cursor_ = static_cast<int>(text_.size());
  }
}

void LineEditor::SetCursor(int position) {
  // A fixed-width cursor stays on a cell, 0 to 7 for maxLength 8. Otherwise it may sit one past
  // the end, ready to append.
  const int last = fixedWidth_ ? std::max(0, maxLength_ - 1) : static_cast<int>(text_.size());
  cursor_ = std::clamp(position, 0, last);
}

LineEditor::Outcome LineEditor::HandleKey(int key) {
  const int size = static_cast<int>(text_.size());
  switch (key) {
    case kKeyLeft:
      SetCursor(cursor_ - 1);
      return Outcome::kMoved;
    case kKeyRight:
      SetCursor(cursor_ + 1);
      return Outcome::kMoved;
    case kKeyHome:
      SetCursor(0);
      return Outcome::kMoved;
    case kKeyEnd:
      // In fixed width, size equals maxLength, so the clamp puts the cursor on the last cell.
      SetCursor(size);
      return Outcome::kMoved;
    case kKeyInsert:
      // Fixed width keeps overwrite on permanently.
      if (!fixedWidth_) overwrite_ = !overwrite_;
      return Outcome::kMoved;
    case kKeyBackspace:
      // Fixed-width Backspace, and Backspace at position 0, only move the cursor and leave the
      // text as is.
      if (fixedWidth_ || cursor_ == 0) {
        SetCursor(cursor_ - 1);
        return Outcome::kMoved;
      }
      text_.erase(static_cast<size_t>(--cursor_), 1);
      changed_ = true;
      return Outcome::kChanged;
    case kKeyDelete:
      // Fixed-width Delete also just moves left, because removing a byte would change the length.
      if (fixedWidth_) {
        SetCursor(cursor_ - 1);
        return Outcome::kMoved;
      }
      if (cursor_ >= size) return Outcome::kMoved;
      text_.erase(static_cast<size_t>(cursor_), 1);
      changed_ = true;
      return Outcome::kChanged;
    default:
      break;
  }
  // Other keys, and codes above one byte, are left to the caller.
  if (key < 0x20 || key > 0xFF) return Outcome::kNotMine;
  uint8_t c = static_cast<uint8_t>(key);
  // The flags apply in order: space becomes '_' before upper-casing, and the file-name check sees
  // the converted byte.
  if ((flags_ & kLineSpaceToUnderscore) && c == ' ') c = '_';
  if (flags_ & kLineUpperCase) c = static_cast<uint8_t>(std::toupper(c));
  if ((flags_ & kLineFileNameChars) && IsFileNameIllegal(c)) return Outcome::kRefused;
  // Overwrite replaces the byte under the cursor. At the end of the text, or in insert mode, a
  // byte is added, but it is refused once the text holds maxLength bytes.
  if (overwrite_ && cursor_ < size) {
    text_[static_cast<size_t>(cursor_)] = static_cast<char>(c);
  } else {
    if (size >= maxLength_) return Outcome::kRefused;
    text_.insert(text_.begin() + cursor_, static_cast<char>(c));
  }
  changed_ = true;
  SetCursor(cursor_ + 1);
  return Outcome::kChanged;
}

void LineEditor::Scroll(int width) {
  // Moves the window only as far as needed. With width 10, scroll 0 and cursor 12, scroll becomes
  // 3, showing positions 3 to 12.
  if (width <= 0) return;
  if (cursor_ < scroll_) scroll_ = cursor_;
  if (cursor_ >= scroll_ + width) scroll_ = cursor_ - width + 1;
}

void LineEditor::Draw(Screen& screen, int row, int column, int width, uint8_t attr,
                      uint8_t nullAttr, bool active) {
  Scroll(width);
  for (int i = 0; i < width; ++i) {
    const size_t at = static_cast<size_t>(scroll_ + i);
    if (at < text_.size()) {
      const uint8_t ch = static_cast<uint8_t>(text_[at]);
      // In byte mode a null is a byte like any other and must be seen.
      screen.Put(row, column + i, ch == 0 ? ' ' : ch, ch == 0 && fixedWidth_ ? nullAttr : attr);
    } else {
      // Cells past the end of the text are drawn as blanks in the normal attribute.
      screen.Put(row, column + i, ' ', attr);
    }
  }
  // The screen cursor follows the text cursor, offset by the scroll.
  if (active) screen.SetCursor(row, column + cursor_ - scroll_);
}

}  // namespace vornhelm
