#pragma once
// Colour attributes by role. The program names palettes by number (0 for the
// status row, 1 for the main screen, 6 while a main-menu command runs) and
// attribute sets by number (0 monochrome, 1 colour); a role picks the
// attribute byte out of the current palette of the current set.
#include <array>
#include <cstdint>
#include <vector>

namespace vornhelm {

enum Role : int {
  kRoleNormal = 0,        // window text
  kRoleBorder = 1,
  kRoleStatus = 2,        // the status row and the bottom row
  kRoleTitle = 3,
  kRoleMenu = 4,          // menu bar and pull-down items
  kRoleMenuSelected = 5,
  kRoleMenuHot = 6,       // the hot letter of a menu item
  kRoleMenuDisabled = 7,
  kRoleField = 8,
  kRoleFieldActive = 9,
  kRoleNullByte = 10,     // a 0x00 byte inside a fixed-width record field
  kRoleButton = 11,
  kRoleButtonSelected = 12,
  kRoleHelp = 13,
  kRoleError = 14,
  kRoleBusy = 15,
  kRoleCount = 16,
};

using Palette = std::array<uint8_t, kRoleCount>;

class Palettes {
 public:
  static constexpr int kPaletteCount = 8;
  static constexpr int kMonochrome = 0;
  static constexpr int kColour = 1;
  // The palette of the status row: status texts, and the row left empty.
  static constexpr int kStatusRow = 0;

  Palettes();

  uint8_t Attr(int role) const;
  int Current() const { return current_; }
  // Selects palette `number` (0-7); returns the one selected before.
  int Select(int number);
  void PushSet(int set);
  void PopSet();

 private:
  std::array<std::array<Palette, kPaletteCount>, 2> sets_;
  std::vector<int> setStack_{kMonochrome};
  int current_ = 0;
};

}  // namespace vornhelm
