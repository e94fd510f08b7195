/*
 * Turns events into cursor and window moves for two layouts of the viewer's buffer. The character
 * layout has rows of Columns bytes. The hexadecimal layout has 16-byte rows, 256 bytes to a page,
 * plus a flag for the low digit. EditorKeyInput returns editor keys to its caller and sends cursor
 * keys to CharKey or HexKey and presses to Click, redrawing after each. Every cursor landing goes
 * through Place; scrolling goes through ViewMove and ViewGoTo, where nonzero means failure.
 * Positions are 1-based file offsets.
 */
#include "viewer/editor_keys.h"

#include <algorithm>

#include "program/program.h"
#include "ui/kit.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr uint32_t kHexRowBytes = 16;
constexpr uint32_t kHexPage = 256;
// A byte takes three hexadecimal columns (two digits and a space), so 16 bytes fill columns 0 to
// 47.
constexpr int kHexCharColumn = 48;

// Zero columns, as CloseEditorScreen leaves them, falls back to 64.
uint32_t Columns(const Program& p) { return p.view.columns > 0 ? static_cast<uint32_t>(p.view.columns) : 64; }
uint32_t CharPage(const Program& p) { return ViewPageSize(p); }
uint32_t Offset(const Program& p) { return p.view.position - p.view.windowTop; }

// Puts the cursor on `target` when that byte is on show and held.
bool Place(Program& p, int64_t target) {
  ViewState& v = p.view;
  if (target < v.windowTop || target < 1 || !v.Holds(static_cast<uint32_t>(target))) return false;
  v.position = static_cast<uint32_t>(target);
  return true;
}

// ---- character layout (byte editor) ---------------------------------------

void CharEnd(Program& p) {
  const uint32_t size = p.file.fileSize;
  const uint32_t page = CharPage(p);
  uint32_t top;
  // With a valid header, pages count from the first record. E.g. 4 298 bytes, a 97-byte header and
  // 1 024-byte pages give 1 024 * (4 200 / 1 024) + 98 = 4 194.
  if (p.State(HeaderValid)) {
    const uint32_t header = p.file.workingHeader.headerLength;
    if (size <= header) return;
    // The page of the records area that holds the last byte.
    top = page * ((size - header - 1) / page) + header + 1;
  } else {
    if (size == 0) return;
    top = page * ((size - 1) / page) + 1;
  }
  if (ViewGoTo(p, top) == 0) Place(p, size);
}

void CharKey(Program& p, int key) {
  ViewState& v = p.view;
  const uint32_t columns = Columns(p);
  const uint32_t page = CharPage(p);
  switch (key) {
    case kKeyUp:
      if (Offset(p) >= columns) v.position -= columns;
      else ViewMove(p, -static_cast<int64_t>(columns));
      break;
    case kKeyDown:
      // Refused when less than a whole row follows, so Down never lands past the end.
      if (v.position + uint64_t{columns} > p.file.fileSize || v.position >= p.file.fileSize) break;
      // On the bottom row Offset + columns reaches the page, e.g. 960 + 64 = 1 024, and the window
      // scrolls a row instead.
      if (Offset(p) + columns < page) v.position += columns;
      else ViewMove(p, columns);
      break;
    case kKeyLeft: EditorCursorLeft(p); break;
    case kKeyRight: EditorCursorRight(p); break;
    case kKeyHome: ViewGoTo(p, FirstRecordPosition(p)); break;
    case kKeyEnd: CharEnd(p); break;
    case kKeyPageUp: ViewMove(p, -static_cast<int64_t>(page)); break;
    case kKeyPageDown:
      // Page on only while a whole page follows the cursor; otherwise go to the last page as End
      // does.
      if (v.position + uint64_t{page} < p.file.fileSize) ViewMove(p, page);
      else CharEnd(p);
      break;
    default: break;
  }
}

// ---- hexadecimal layout (binary editor) ----------------------------------

void ToHexColumn(Program& p) {
  p.ClearState(CharPane);
  p.view.cursorLowDigit = false;
}

void HexEnd(Program& p) {
  const uint32_t size = p.file.fileSize;
  if (size == 0) return;
  // Hexadecimal pages always count from position 1: size 4 298 gives 256 * 16 + 1 = 4 097.
  if (ViewGoTo(p, kHexPage * ((size - 1) / kHexPage) + 1) == 0) Place(p, size);
  ToHexColumn(p);
}

void HexKey(Program& p, int key) {
  ViewState& v = p.view;
  switch (key) {
    case kKeyUp:
      // Up and Down never scroll in this layout; on the top or bottom row they do nothing.
      if (Offset(p) >= kHexRowBytes) v.position -= kHexRowBytes;
      break;
    case kKeyDown:
      if (v.position + uint64_t{kHexRowBytes} > p.file.fileSize) break;
      if (Offset(p) + kHexRowBytes < kHexPage) Place(p, v.position + kHexRowBytes);
      break;
    case kKeyLeft: EditorCursorLeft(p); break;
    case kKeyRight: EditorCursorRight(p); break;
    case kKeyHome:
      ViewGoTo(p, 1);
      ToHexColumn(p);
      break;
    case kKeyEnd: HexEnd(p); break;
    case kKeyPageUp:
      ViewMove(p, -static_cast<int64_t>(kHexPage));
      ToHexColumn(p);
      break;
    case kKeyPageDown:
      if (v.position + uint64_t{kHexPage} < p.file.fileSize) {
        ViewMove(p, kHexPage);
        ToHexColumn(p);
      } else {
        HexEnd(p);
      }
      break;
    default: break;
  }
}

// ---- mouse -----------------------------------------------------------------

void Click(Program& p, const Window& w, int screenRow, int screenColumn) {
  ViewState& v = p.view;
  const int row = screenRow - w.InnerRow(), column = screenColumn - w.InnerColumn();
  if (row < 0 || column < 0 || row >= w.InnerHeight() || column >= w.InnerWidth()) return;
  int64_t target;
  if (p.State(CharView)) {
    target = int64_t{v.windowTop} + int64_t{row} * Columns(p) + column;
  } else if (column >= kHexCharColumn) {
    if (column - kHexCharColumn >= static_cast<int>(kHexRowBytes)) return;
    p.SetState(CharPane);
    v.cursorLowDigit = false;
    target = int64_t{v.windowTop} + kHexRowBytes * row + (column - kHexCharColumn);
  } else {
    p.ClearState(CharPane);
    // column / 3 is the byte in the row: column 7 is byte 2, and 7 % 3 = 1 puts the cursor on its
    // low digit, while column 6 gives the high digit.
    v.cursorLowDigit = column % 3 != 0;  // the separating space counts as the low digit
    target = int64_t{v.windowTop} + kHexRowBytes * row + column / 3;
  }
  // Beyond the file's end the last byte becomes current.
  const int64_t last = std::min<int64_t>(p.file.fileSize, int64_t{v.bufferEnd} - 1);
  if (target > last) target = last;
  Place(p, target);
}

}  // namespace

uint32_t FirstRecordPosition(const Program& p) {
  return p.State(HeaderValid) ? p.file.workingHeader.headerLength + 1u : 1u;
}

bool EditorCursorRight(Program& p) {
  ViewState& v = p.view;
  if (p.State(CharView)) {
    if (v.position >= p.file.fileSize) return false;
    if (Offset(p) + 1 < CharPage(p)) return Place(p, v.position + 1);
    const uint32_t from = v.position, top = v.windowTop;
    if (from + uint64_t{Columns(p)} <= p.file.fileSize) {
      if (ViewMove(p, Columns(p)) != 0) return false;
    } else {
      // Less than a row follows: the next byte is reached all the same, the
      // window scrolling by one row.
      if (ViewMove(p, 1) != 0) return false;
      v.windowTop = std::max(v.bufferStart, top + Columns(p));
    }
    if (!Place(p, from + 1)) Place(p, v.windowTop);
    return true;
  }
  if (p.State(CharPane)) {
    if (Offset(p) + 1 >= kHexPage) return false;  // nothing on the window's last cell
    return v.position < p.file.fileSize && Place(p, v.position + 1);
  }
  // In the hexadecimal pane Right first steps from the high to the low digit, then to the next
  // byte's high digit.
  if (!v.cursorLowDigit) {
    v.cursorLowDigit = true;
    return true;
  }
  if (Offset(p) + 1 < kHexPage) {
    // A move past the file's last byte is undone.
    if (v.position >= p.file.fileSize || !Place(p, v.position + 1)) return false;
    v.cursorLowDigit = false;
    return true;
  }
  // On the window's last cell Right pages on by 256 and lands on the new page's first byte.
  if (ViewMove(p, kHexPage) != 0) return false;
  Place(p, v.windowTop);
  v.cursorLowDigit = false;
  return true;
}

bool EditorCursorLeft(Program& p) {
  ViewState& v = p.view;
  if (p.State(CharView)) {
    if (v.position <= 1) return false;
    // With a valid header Left stops at the first record, so Left from the records never enters
    // the header.
    if (p.State(HeaderValid) && v.position == p.file.workingHeader.headerLength + 1u) return false;
    if (Offset(p) > 0) return Place(p, v.position - 1);
    const uint32_t from = v.position;
    // On the window's first cell the window scrolls back a row, and the previous byte is then the
    // new top row's last cell.
    if (ViewMove(p, -static_cast<int64_t>(Columns(p))) != 0) return false;
    Place(p, from - 1);
    return true;
  }
  if (p.State(CharPane)) {
    if (v.position <= 1 || Offset(p) == 0) return false;
    return Place(p, v.position - 1);
  }
  if (v.cursorLowDigit) {
    v.cursorLowDigit = false;
    return true;
  }
  if (v.position <= 1) return false;
  if (Offset(p) > 0) {
    if (!Place(p, v.position - 1)) return false;
    v.cursorLowDigit = true;
    return true;
  }
  const uint32_t from = v.position;
  // Pages back by 256, or only to position 1 when fewer bytes lie before the window: a top of 100
  // moves back 99.
  const int64_t back = std::min<int64_t>(kHexPage, v.windowTop - 1);
  if (back <= 0 || ViewMove(p, -back) != 0) return false;
  if (Place(p, from - 1)) v.cursorLowDigit = true;
  return true;
}

int EditorKeyInput(Program& p, bool markLoop) {
  if (!p.State(BufferLoaded) || !p.ui.ScreenKit()) return kEditorNoKey;
  Kit& kit = *p.ui.ScreenKit();
  for (;;) {
    const Event e = kit.DialogEvent();
    if (e.IsKey()) {
      if (e.key == kKeyEscape) return kEditorEscape;
      if (e.key == kKeyTab) return kEditorTab;
      if (const char letter = AltLetter(e.key)) {
        (void)letter;
        return -(e.key - kKeyExtended);
      }
      if (e.key >= 0 && e.key < kKeyExtended) return e.key;
    }
    const bool cursorKey = e.IsKey() && (e.key == kKeyUp || e.key == kKeyDown || e.key == kKeyLeft ||
                                         e.key == kKeyRight || e.key == kKeyHome || e.key == kKeyEnd ||
                                         e.key == kKeyPageUp || e.key == kKeyPageDown);
    const bool press = e.type == Event::Type::kMousePress;
    if (!cursorKey && !press) continue;  // other special keys and releases are ignored
    // The text of the previous event goes; a refusal of this one stays on show.
    if (!markLoop) p.ui.StatusLine("");
    if (press) {
      if (const Window* w = kit.GetWindow(p.view.windowId)) Click(p, *w, e.row, e.column);
    } else if (p.State(CharView)) {
      CharKey(p, e.key);
    } else {
      HexKey(p, e.key);
    }
    // Each handled cursor key or press redraws, even when the move was refused.
    ViewRedraw(p);
    ViewPositionLine(p);
  }
}

}  // namespace vornhelm
