/*
 * Converts between letters and Alt+letter key codes through a table of PC scan codes indexed by
 * letter. AltKey folds lower case first, and AltLetter searches the same table backwards, so the
 * two functions are inverses for A..Z.
 */
#include "ui/keys.h"

namespace vornhelm {
namespace {

// Scan codes of the letter keys A..Z on the PC keyboard.
constexpr uint8_t kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

int AltKey(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return 0;
  return kKeyExtended + kLetterScanCodes[letter - 'A'];
}

char AltLetter(int key) {
  if (key <= kKeyExtended || key > kKeyExtended + 0xFF) return 0;
  for (int i = 0; i < 26; ++i)
    if (kKeyExtended + kLetterScanCodes[i] == key) return static_cast<char>('A' + i);
  return 0;
}

}  // namespace vornhelm
