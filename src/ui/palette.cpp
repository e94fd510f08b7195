#include "ui/palette.h"

#include <cstddef>

namespace vornhelm {
namespace {

// Attribute bytes: low nibble foreground, bits 4-6 background, bit 7 blink.
constexpr Palette kMono = {0x07, 0x07, 0x70, 0x0F, 0x70, 0x07, 0x0F, 0x70,
                           0x70, 0x0F, 0x0F, 0x07, 0x70, 0x07, 0x0F, 0x8F};
constexpr Palette kMain = {0x1F, 0x1B, 0x30, 0x1E, 0x70, 0x0F, 0x74, 0x78,
                           0x30, 0x3F, 0x4E, 0x70, 0x2F, 0x3F, 0x4F, 0xCE};
constexpr Palette kCommand = {0x1F, 0x1E, 0x30, 0x1E, 0x70, 0x0F, 0x74, 0x78,
                              0x70, 0x7F, 0x4E, 0x70, 0x2F, 0x3F, 0x4F, 0xCE};
constexpr Palette kDialog = {0x70, 0x7F, 0x30, 0x74, 0x70, 0x0F, 0x74, 0x78,
                             0x1F, 0x1E, 0x4E, 0x70, 0x2F, 0x3F, 0x4F, 0xCE};

// The status row's palette: the main screen's, its status role the main
// screen's own colour, so that an empty status row looks as it did at
// start-up, however often a status text came and went.
constexpr Palette StatusRowPalette() {
  Palette p = kMain;
  p[kRoleStatus] = kMain[kRoleNormal];
  return p;
}

}  // namespace

Palettes::Palettes() {
  for (auto& p : sets_[kMonochrome]) p = kMono;
  auto& colour = sets_[kColour];
  for (auto& p : colour) p = kDialog;
  colour[0] = StatusRowPalette();
  colour[1] = kMain;
  colour[6] = kCommand;
}

uint8_t Palettes::Attr(int role) const {
  if (role < 0 || role >= kRoleCount) role = kRoleNormal;
  return sets_[static_cast<std::size_t>(setStack_.back())][static_cast<std::size_t>(current_)]
              [static_cast<std::size_t>(role)];
}

int Palettes::Select(int number) {
  const int previous = current_;
  if (number >= 0 && number < kPaletteCount) current_ = number;
  return previous;
}

void Palettes::PushSet(int set) { setStack_.push_back(set == kColour ? kColour : kMonochrome); }

void Palettes::PopSet() {
  if (setStack_.size() > 1) setStack_.pop_back();
}

}  // namespace vornhelm
