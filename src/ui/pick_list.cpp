#include "ui/pick_list.h"

#include <algorithm>

#include "ui/kit.h"

namespace vornhelm {

bool ListContexts::Push() {
  if (Depth() >= kMaxDepth) return false;
  stack_.emplace_back();
  return true;
}

void ListContexts::Pop() {
  if (!stack_.empty()) stack_.pop_back();
}

std::vector<std::string>& ListContexts::Current() {
  return stack_.empty() ? bottom_ : stack_.back();
}

int RunPickList(Kit& kit, const std::vector<std::string>& entries, const PickListSpec& spec) {
  const int saved = kit.CurrentWindow();
  const int win = kit.OpenWindow({spec.row, spec.column, spec.height, spec.width, spec.title, true,
                                  kRoleNormal});
  if (win < 0) return -1;
  const Window w = *kit.GetWindow(win);
  const int page = w.InnerHeight();
  const int count = static_cast<int>(entries.size());
  int current = std::clamp(spec.initial, 0, std::max(0, count - 1));
  int top = 0;
  int result = -2;
  int pressed = -1;
  while (result == -2) {
    if (current < top) top = current;
    if (current >= top + page) top = current - page + 1;
    kit.ClearWindow(win);
    for (int i = 0; i < page && top + i < count; ++i) {
      std::string line = " " + entries[static_cast<size_t>(top + i)];
      line.resize(static_cast<size_t>(w.InnerWidth()), ' ');
      kit.WriteIn(win, i, 0, line, top + i == current ? kRoleMenuSelected : kRoleNormal);
    }
    kit.screen().HideCursor();
    const Event e = kit.DialogEvent();
    if (e.IsMouse()) {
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
      continue;
    }
    switch (e.key) {
      case kKeyUp: current = std::max(0, current - 1); break;
      case kKeyDown: current = std::min(std::max(0, count - 1), current + 1); break;
      case kKeyPageUp: current = std::max(0, current - page); break;
      case kKeyPageDown: current = std::min(std::max(0, count - 1), current + page); break;
      case kKeyHome: current = 0; break;
      case kKeyEnd: current = std::max(0, count - 1); break;
      case kKeyEnter:
        if (count > 0) result = current;
        break;
      case kKeyEscape: result = -1; break;
      default: break;
    }
  }
  kit.CloseWindow(win);
  kit.SelectWindow(saved);
  return result;
}

}  // namespace vornhelm
