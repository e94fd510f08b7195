#pragma once
// Menus: a bar of items, each either acting at once or opening a pull-down of
// items. An item may name a form that the kit runs when it is chosen. Menus
// come from the application library by name or are built in code, and run
// with an action procedure that receives every chosen item's code.
#include <functional>
#include <string>
#include <vector>

namespace vornhelm {

class Kit;

struct MenuItem {
  int code = 0;           // 0 with a form: only the form runs, the action is not called
  char hot = 0;           // hot letter, upper case
  std::string label;
  std::string form;       // form run when the item is chosen
  bool enabled = true;
  int help = 0;           // help context while it is highlighted and while it runs (0: none)
  std::vector<MenuItem> items;  // a pull-down's items (empty for a plain item)

  bool IsPullDown() const { return !items.empty(); }
};

// A key that chooses a code without an item of its own (PgDn, PgUp).
struct MenuKey {
  int key = 0;
  int code = 0;
};

struct Menu {
  std::string name;
  std::vector<MenuItem> items;  // the bar
  int row = 0;                  // screen row of the bar
  int gap = 1;                  // blank columns between bar items
  std::vector<MenuKey> keys;

  // The first item (bar or pull-down) with `code`, or nullptr.
  MenuItem* Find(int code);
  // Enables or disables every item with `code`; returns false if none.
  bool Enable(int code, bool enabled);
};

// Flags word of a menu action call.
enum MenuFlags : int {
  kMenuChosen = 0x0,      // an item was chosen
  kMenuEscaped = 0x2,     // Escape on the bar: the menu is being left
  kMenuOpened = 0x4,      // a pull-down was opened; the code is its bar item's
};

// Results of a menu action procedure.
enum MenuResult : int {
  kMenuStay = -1,
  kMenuLeave = 1,
  kMenuEnd = 2,
};

struct MenuCall {
  Menu& menu;
  int flags;
  int code;
  int pull = -1;  // the bar item's code when the item was chosen from its pull-down
  // Set by the action: the pull-down the item came from does not open again
  // over what the action left on the screen; the menu waits on the bar.
  bool toBar = false;
};
using MenuAction = std::function<int(MenuCall&)>;

// Runs `menu` until the action returns kMenuLeave or kMenuEnd, and returns
// that result. Keys: Left/Right across the bar, Down or Enter to open, a hot
// letter or Alt+letter to choose, Up/Down in a pull-down, Escape to close a
// pull-down and, on the bar, to call the action with kMenuEscaped; mouse
// clicks on the bar and on items.
int RunMenu(Kit& kit, Menu& menu, const MenuAction& action);

}  // namespace vornhelm
