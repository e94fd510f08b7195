/*
 * Runs a menu bar with pull-downs on a Kit's screen and passes chosen codes to an action
 * procedure. RunMenu builds a MenuRun whose loop redraws the bar, opens and draws the current
 * pull-down, reads one event with the highlighted item's help pushed, and hands it to Key or
 * Mouse. bar_, item_ and open_ hold the highlight and whether a pull-down is wanted. pullWindow_
 * is the window actually open, or -1, and OpenPull creates it on the next pass after open_ is set.
 * Choose runs an item's form and then calls the action; the loop ends when a result is kMenuLeave
 * or kMenuEnd.
 */
#include "ui/menu.h"

#include <algorithm>
#include <cctype>

#include "ui/kit.h"

namespace vornhelm {

// Searches the bar and one level of pull-down items, in bar order, so a bar item wins over its own
// children with the same code.
MenuItem* Menu::Find(int code) {
  for (MenuItem& top : items) {
    if (top.code == code) return &top;
    for (MenuItem& item : top.items)
      if (item.code == code) return &item;
  }
  return nullptr;
}

// Unlike Find, it keeps going after a match, so every item with the code is set.
bool Menu::Enable(int code, bool enabled) {
  bool found = false;
  for (MenuItem& top : items) {
    if (top.code == code) top.enabled = enabled, found = true;
    for (MenuItem& item : top.items)
      if (item.code == code) item.enabled = enabled, found = true;
  }
  return found;
}

namespace {

// Only byte-sized keys can match. The key is upper-cased and compared with hot as stored, so 'f'
// and 'F' both match a hot 'F'. A hot of 0 never matches.
bool MatchesHot(const MenuItem& item, int key) {
  return item.hot != 0 && key > 0 && key < 0x100 &&
         std::toupper(key) == static_cast<unsigned char>(item.hot);
}

// Writes " label " with its hot letter marked; `selected` shows the bar.
void DrawLabel(Kit& kit, int row, int column, int width, const MenuItem& item, bool selected) {
  std::string text = " " + item.label;
  // Pads to the width but always keeps one trailing blank: "File" at width 6 becomes " File ".
  text.resize(static_cast<size_t>(std::max(width, static_cast<int>(text.size()) + 1)), ' ');
  const int role = !item.enabled ? kRoleMenuDisabled : selected ? kRoleMenuSelected : kRoleMenu;
  kit.Write(row, column, text, role);
  if (!item.enabled || item.hot == 0) return;
  // Marks the first occurrence of the hot letter in either case after the leading blank. A
  // selected item keeps the bar colour without the mark.
  for (size_t i = 1; i < text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) == static_cast<unsigned char>(item.hot)) {
      if (!selected) kit.Write(row, column + static_cast<int>(i), text.substr(i, 1), kRoleMenuHot);
      break;
    }
}

class MenuRun {
 public:
  MenuRun(Kit& kit, Menu& menu, const MenuAction& action)
      : kit_(kit), menu_(menu), action_(action) {}

  int Run() {
    kit_.DrawStatusBar();
    for (;;) {
      DrawBar();
      // open_ is set by the key and mouse handlers. OpenPull may fail and clear it again, which
      // leaves the menu on the bar.
      if (open_ && pullWindow_ < 0) OpenPull();
      if (pullWindow_ >= 0) DrawPull();
      kit_.screen().HideCursor();
      const Event e = ReadWithHelp();
      const int result = e.IsKey() ? Key(e.key) : Mouse(e);
      if (result == kMenuLeave || result == kMenuEnd) {
        ClosePull();
        return result;
      }
    }
  }

 private:
  // F1 explains the item under the highlight: the pull-down's item while
  // one is open, else the bar's item; the menu's own help when it has none.
  Event ReadWithHelp() {
    const MenuItem* shown = pullWindow_ >= 0 ? &Bar().items[static_cast<size_t>(item_)]
                                             : Count() > 0 ? &Bar() : nullptr;
    // Uses the shown item's help, else the bar item's help. With an empty bar nothing is pushed.
    const int help = shown && shown->help ? shown->help : shown && Count() > 0 ? Bar().help : 0;
    // Pushed only for this one read and popped straight after, so the help stack is unchanged
    // whatever the event.
    if (help) kit_.PushHelp(help);
    const Event e = kit_.DialogEvent();
    if (help) kit_.PopHelp();
    return e;
  }

  int Count() const { return static_cast<int>(menu_.items.size()); }
  MenuItem& Bar() { return menu_.items[static_cast<size_t>(bar_)]; }

  // Each bar item takes its label plus two blanks, then gap columns. With gap 1, "File" at column
  // 1 puts "Diagnose" at 1+4+2+1 = 8.
  int BarColumn(int index) const {
    int column = 1;
    for (int i = 0; i < index; ++i)
      column += static_cast<int>(menu_.items[static_cast<size_t>(i)].label.size()) + 2 + menu_.gap;
    return column;
  }

  void DrawBar() {
    kit_.ClearRow(menu_.row, 0, kit_.Columns(), kRoleMenu);
    for (int i = 0; i < Count(); ++i) {
      const MenuItem& item = menu_.items[static_cast<size_t>(i)];
      DrawLabel(kit_, menu_.row, BarColumn(i), static_cast<int>(item.label.size()) + 2, item,
                i == bar_);
    }
  }

  int PullWidth() {
    int widest = 0;
    for (const MenuItem& item : Bar().items)
      widest = std::max(widest, static_cast<int>(item.label.size()));
    return widest + 4;
  }

  void OpenPull() {
    // A bar item without items has nothing to pull down. Clearing open_ stops the loop from
    // retrying on each pass.
    if (Bar().items.empty()) {
      open_ = false;
      return;
    }
    pullWindow_ = kit_.OpenWindow({menu_.row + 1, BarColumn(bar_),
                                   static_cast<int>(Bar().items.size()) + 2, PullWidth(), "", true,
                                   kRoleMenu});
    if (pullWindow_ < 0) {
      open_ = false;
      return;
    }
    // Keeps item_ on an enabled entry: a stale index, or a disabled first entry, moves to the
    // first enabled entry from the top.
    if (item_ >= static_cast<int>(Bar().items.size()) || !Bar().items[static_cast<size_t>(item_)].enabled)
      item_ = NextEnabled(-1, 1);
  }

  void ClosePull() {
    if (pullWindow_ >= 0) kit_.CloseWindow(pullWindow_);
    pullWindow_ = -1;
  }

  void DrawPull() {
    const Window w = *kit_.GetWindow(pullWindow_);
    for (size_t i = 0; i < Bar().items.size(); ++i)
      DrawLabel(kit_, w.InnerRow() + static_cast<int>(i), w.InnerColumn(), w.InnerWidth(),
                Bar().items[i], static_cast<int>(i) == item_);
  }

  // Steps round the pull-down by step, wrapping both ways, and returns the first enabled item.
  // From -1 with step 1 this gives the first enabled item; from 0 with step -1 it gives the last.
  // If none is enabled, or there are no items, it returns from, raised to 0.
  int NextEnabled(int from, int step) {
    const int n = static_cast<int>(Bar().items.size());
    for (int k = 1; k <= n; ++k) {
      // The double modulo keeps negative steps in range: from 0, step -1, n 4 gives ((-1 % 4) + 4)
      // % 4 = 3.
      const int i = ((from + step * k) % n + n) % n;
      if (Bar().items[static_cast<size_t>(i)].enabled) return i;
    }
    return std::max(0, from);
  }

  // Only reached with a non-empty bar, because Key returns early when Count() is 0. A pull-down
  // follows the bar only if one was open and the new bar item has items; item_ restarts at 0, and
  // OpenPull moves it on if that item is disabled.
  void MoveBar(int step) {
    const bool wasOpen = open_;
    ClosePull();
    bar_ = ((bar_ + step) % Count() + Count()) % Count();
    item_ = 0;
    open_ = wasOpen && !Bar().items.empty();
  }

  // Runs a chosen item: its form, then its code through the action.
  int Choose(MenuItem& item) {
    if (!item.enabled) return kMenuStay;
    // The pull-down is gone before the action draws anything.
    ClosePull();
    kit_.Refresh();
    // What the item starts is explained by the item's help, unless its own
    // dialogs bring theirs.
    const int help = item.help ? item.help : Bar().help;
    if (help) kit_.PushHelp(help);
    // Depth after the push. The help is popped at the end only if the form and the action left the
    // stack at this depth.
    const size_t depth = kit_.HelpDepth();
    int result = kMenuStay;
    if (!item.form.empty()) {
      if (auto form = kit_.LoadForm(item.form)) {
        kit_.SetUpForm(*form);
        FormRunOptions options;
        // Each code the form reports goes to the action until one returns something other than
        // kMenuStay; later reports are dropped.
        options.onAction = [&](int code) {
          if (result == kMenuStay) result = Call(kMenuChosen, code);
        };
        RunForm(kit_, *form, options);
      }
    }
    // pull carries the bar item's code only when the chosen item sits in a pull-down rather than
    // on the bar.
    const int pull = &item != &Bar() ? Bar().code : -1;
    // After the form, the item's own code is sent unless a form action already decided the result.
    // An item with code 0 and a form is never called.
    if (result == kMenuStay && (item.code != 0 || item.form.empty())) result = Call(kMenuChosen, item.code, pull);
    if (help && kit_.HelpDepth() == depth) kit_.PopHelp();
    kit_.DrawStatusBar();
    // A toBar request from any Call during this choice keeps the pull-down closed afterwards. The
    // flag then resets for the next choice.
    if (toBar_) open_ = false;
    toBar_ = false;
    return result;
  }

  // toBar_ accumulates, so any call within one choice can set it. With an empty action every call
  // yields kMenuStay.
  int Call(int flags, int code, int pull = -1) {
    MenuCall call{menu_, flags, code, pull};
    const int result = action_ ? action_(call) : kMenuStay;
    toBar_ = toBar_ || call.toBar;
    return result;
  }

  // A bar item was picked: open its pull-down or act.
  int PickBar(int index) {
    // Moving to another bar item drops the open window; the same item keeps it.
    if (index != bar_) ClosePull();
    bar_ = index;
    item_ = 0;
    // A disabled bar item takes the highlight but opens nothing and calls nothing.
    if (!Bar().enabled) return kMenuStay;
    if (!Bar().items.empty()) {
      open_ = true;
      return kMenuStay;
    }
    open_ = false;
    return Choose(Bar());
  }

  int Key(int key) {
    // Bound keys are checked before anything else. They work with or without an open pull-down and
    // close it.
    for (const MenuKey& bound : menu_.keys)
      if (bound.key == key) {
        ClosePull();
        open_ = false;
        return Call(kMenuChosen, bound.code);
      }
    // With an empty bar only Escape does anything, and it reports code 0.
    if (Count() == 0) return key == kKeyEscape ? Call(kMenuEscaped, 0) : kMenuStay;
    // Alt plus a hot letter picks a bar item even from inside an open pull-down.
    if (const char alt = AltLetter(key)) {
      for (int i = 0; i < Count(); ++i)
        if (MatchesHot(menu_.items[static_cast<size_t>(i)], alt)) return PickBar(i);
      return kMenuStay;
    }
    // Inside an open pull-down, keys act on its items. Left and Right carry the pull-down to the
    // neighbouring bar item.
    if (open_) {
      auto& items = Bar().items;
      switch (key) {
        case kKeyEscape: ClosePull(); open_ = false; return kMenuStay;
        case kKeyUp: item_ = NextEnabled(item_, -1); return kMenuStay;
        case kKeyDown: item_ = NextEnabled(item_, 1); return kMenuStay;
        case kKeyHome: item_ = NextEnabled(-1, 1); return kMenuStay;
        case kKeyEnd: item_ = NextEnabled(0, -1); return kMenuStay;
        case kKeyLeft: MoveBar(-1); return kMenuStay;
        case kKeyRight: MoveBar(1); return kMenuStay;
        case kKeyEnter: return Choose(items[static_cast<size_t>(item_)]);
        default:
          // Plain hot letters choose directly, and only among enabled items.
          for (size_t i = 0; i < items.size(); ++i)
            if (items[i].enabled && MatchesHot(items[i], key)) {
              item_ = static_cast<int>(i);
              return Choose(items[i]);
            }
          return kMenuStay;
      }
    }
    switch (key) {
      case kKeyEscape: return Call(kMenuEscaped, Bar().code);
      case kKeyLeft: MoveBar(-1); return kMenuStay;
      case kKeyRight: MoveBar(1); return kMenuStay;
      // On the bar, Home and End move only the highlight; no pull-down opens.
      case kKeyHome: bar_ = 0; return kMenuStay;
      case kKeyEnd: bar_ = Count() - 1; return kMenuStay;
      case kKeyEnter:
      case kKeyDown: return PickBar(bar_);
      default:
        for (int i = 0; i < Count(); ++i)
          if (MatchesHot(menu_.items[static_cast<size_t>(i)], key)) return PickBar(i);
        return kMenuStay;
    }
  }

  // A press on the bar picks at once. In a pull-down, an item is chosen only when the release
  // lands on the same item as the press.
  int Mouse(const Event& e) {
    if (e.row == menu_.row) {
      if (e.type != Event::Type::kMousePress) return kMenuStay;
      for (int i = 0; i < Count(); ++i) {
        // The hit area is the label and its two blanks, not the gap.
        const int c = BarColumn(i);
        if (e.column >= c && e.column < c + static_cast<int>(menu_.items[static_cast<size_t>(i)].label.size()) + 2)
          return PickBar(i);
      }
      return kMenuStay;
    }
    if (pullWindow_ >= 0) {
      const Window w = *kit_.GetWindow(pullWindow_);
      const int index = e.row - w.InnerRow();
      const bool onItem = index >= 0 && index < static_cast<int>(Bar().items.size()) &&
                          e.column >= w.column && e.column < w.column + w.width;
      if (e.type == Event::Type::kMousePress) {
        pressed_ = onItem ? index : -1;
        if (onItem) item_ = index;
        else if (!(e.row >= w.row && e.row < w.row + w.height)) ClosePull(), open_ = false;
        return kMenuStay;
      }
      // Any event other than a press is treated here as a release.
      if (onItem && pressed_ == index) {
        pressed_ = -1;
        return Choose(Bar().items[static_cast<size_t>(index)]);
      }
    }
    return kMenuStay;
  }

  Kit& kit_;
  Menu& menu_;
  const MenuAction& action_;
  // bar_ and item_ index the bar and the current pull-down. open_ says a pull-down is wanted;
  // pullWindow_ says whether one is actually open.
  int bar_ = 0;
  int item_ = 0;
  bool open_ = false;
  int pullWindow_ = -1;
  // The pull-down item a mouse press landed on, or -1.
  int pressed_ = -1;
  bool toBar_ = false;  // the last action asked for the bar
};

}  // namespace

int RunMenu(Kit& kit, Menu& menu, const MenuAction& action) {
  return MenuRun(kit, menu, action).Run();
}

}  // namespace vornhelm
