/*
 * Shows entries in a framed window as a scrolling list and returns the chosen index, or -1.
 * RunPickList redraws the visible page on each pass and marks in the frame whether entries lie
 * above or below it. It then handles one event: arrows, paging keys and typed initials move the
 * highlight, Enter or a press and release on the same entry chooses it, and Escape cancels.
 * ListContexts keeps a bounded stack of string lists; Current falls back to a bottom list when the
 * stack is empty.
 */
#include "ui/pick_list.h"

#include <algorithm>
#include <cctype>

#include "ui/cp437.h"
#include "ui/kit.h"

namespace vornhelm {

// Fails once Depth() reaches kMaxDepth. Each successful push adds an empty list, which Current
// then returns.
bool ListContexts::Push() {
  if (Depth() >= kMaxDepth) return false;
  stack_.emplace_back();
  return true;
}

// Popping an empty stack is ignored, so bottom_ always remains.
void ListContexts::Pop() {
  if (!stack_.empty()) stack_.pop_back();
}

std::vector<std::string>& ListContexts::Current() {
  return stack_.empty() ? bottom_ : stack_.back();
}

namespace {

constexpr uint8_t kArrowUp = 0x18;    // code page 437 arrows
constexpr uint8_t kArrowDown = 0x19;

// The first letter of an entry, past its leading blanks, in upper case.
int Initial(const std::string& entry) {
  const size_t at = entry.find_first_not_of(' ');
  // An empty or all-blank entry gives 0, which no typed key can match because keys at or below a
  // space are refused.
  return at == std::string::npos ? 0 : std::toupper(static_cast<unsigned char>(entry[at]));
}

// A typed character moves to the next entry that begins with it, after the
// current one and round to the top again; other keys move nothing.
int TypedAhead(const std::vector<std::string>& entries, int current, int key) {
  // Only printable ASCII searches. The search starts after current and wraps, so repeating a
  // letter cycles through matching entries: with three entries and current 2, it tries 0, 1, then
  // 2.
  if (key <= ' ' || key >= 0x7F) return current;
  const int wanted = std::toupper(key);
  const int count = static_cast<int>(entries.size());
  for (int step = 1; step <= count; ++step) {
    const int i = (current + step) % count;
    if (Initial(entries[static_cast<size_t>(i)]) == wanted) return i;
  }
  return current;
}

// Arrows in the frame where entries lie above or below the page shown.
void DrawScrollMarks(Kit& kit, const Window& w, bool above, bool below) {
  // The marks sit on the top and bottom frame rows, one column in from the right corner. Without
  // entries beyond the page, the frame line is drawn there again.
  const int column = w.column + w.width - 2;
  const uint8_t attr = kit.Attr(kRoleBorder);
  kit.screen().PutIn(w.id, w.row, column, above ? kArrowUp : kBoxHorizontal, attr);
  kit.screen().PutIn(w.id, w.row + w.height - 1, column, below ? kArrowDown : kBoxHorizontal, attr);
}

}  // namespace

int RunPickList(Kit& kit, const std::vector<std::string>& entries, const PickListSpec& spec) {
  // The window selected before is restored on return.
  const int saved = kit.CurrentWindow();
  const int win = kit.OpenWindow({spec.row, spec.column, spec.height, spec.width, spec.title, true,
                                  kRoleNormal});
  // -1 stands for both a failed window and Escape.
  if (win < 0) return -1;
  const Window w = *kit.GetWindow(win);
  const int page = w.InnerHeight();
  const int count = static_cast<int>(entries.size());
  // initial is clamped into the entries; with none it becomes 0.
  int current = std::clamp(spec.initial, 0, std::max(0, count - 1));
  int top = 0;
  // -2 means still running; the results are an index or -1.
  int result = -2;
  int pressed = -1;
  while (result == -2) {
    // Scrolls just enough to show current: with page 5, top 0 and current 7, top becomes 3.
    if (current < top) top = current;
    if (current >= top + page) top = current - page + 1;
    kit.ClearWindow(win);
    for (int i = 0; i < page && top + i < count; ++i) {
      std::string line = " " + entries[static_cast<size_t>(top + i)];
      line.resize(static_cast<size_t>(w.InnerWidth()), ' ');
      kit.WriteIn(win, i, 0, line, top + i == current ? kRoleMenuSelected : kRoleNormal);
    }
    DrawScrollMarks(kit, w, top > 0, top + page < count);
    kit.screen().HideCursor();
    const Event e = kit.DialogEvent();
    if (e.IsMouse()) {
      // index is computed before the row check and is used only when onEntry holds.
      const int index = top + e.row - w.InnerRow();
      const bool onEntry = e.row >= w.InnerRow() && e.row < w.InnerRow() + page &&
                           e.column >= w.InnerColumn() &&
                           e.column < w.InnerColumn() + w.InnerWidth() && index < count;
      if (e.type == Event::Type::kMousePress) {
        pressed = onEntry ? index : -1;
        if (onEntry) current = index;
      } else if (pressed >= 0 && onEntry && index == pressed) {
        result = index;
      }
      // Mouse events never reach the key switch.
      continue;
    }
    switch (e.key) {
      case kKeyUp: current = std::max(0, current - 1); break;
      // max(0, count - 1) keeps current at 0 when the list is empty.
      case kKeyDown: current = std::min(std::max(0, count - 1), current + 1); break;
      case kKeyPageUp: current = std::max(0, current - page); break;
      case kKeyPageDown: current = std::min(std::max(0, count - 1), current + page); break;
      case kKeyHome: current = 0; break;
      case kKeyEnd: current = std::max(0, count - 1); break;
      case kKeyEnter:
        // On an empty list Enter is ignored, and clicks cannot hit an entry, so only Escape
        // leaves.
        if (count > 0) result = current;
        break;
      case kKeyEscape: result = -1; break;
      default: current = TypedAhead(entries, current, e.key); break;
    }
  }
  kit.CloseWindow(win);
  kit.SelectWindow(saved);
  return result;
}

}  // namespace vornhelm
