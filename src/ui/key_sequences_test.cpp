// Escape sequences of the terminals in common use, and what they become.
#include "ui/key_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/keys.h"

namespace vornhelm {
namespace {

// Bytes as they arrive; the end of the string is the Escape delay running out.
class StringSource : public KeyByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int Next() override {
    if (at_ >= bytes_.size()) return -1;
    return static_cast<unsigned char>(bytes_[at_++]);
  }
  void PushBack(int byte) override { bytes_.insert(at_, 1, static_cast<char>(byte)); }
  std::string Rest() const { return bytes_.substr(at_); }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// Reads keys the way the front does: a byte that is not an Escape is a key
// of its own, an Escape starts a sequence; -1 marks a sequence swallowed.
std::vector<int> Keys(const std::string& bytes) {
  StringSource source(bytes);
  std::vector<int> keys;
  for (int b; (b = source.Next()) != -1;) {
    if (b != 27) {
      keys.push_back(b);
      continue;
    }
    const std::optional<int> key = ReadEscapeSequence(source);
    keys.push_back(key ? *key : -1);
  }
  return keys;
}

TEST(KeySequences, TerminalFormsBecomeTheirKeys) {
  const int none = -1;
  struct Case {
    const char* bytes;
    std::vector<int> keys;
    const char* form;
  } cases[] = {
      {"\x1b", {kKeyEscape}, "Escape alone: nothing follows within the delay"},
      {"\x1b\x1b", {kKeyEscape, kKeyEscape}, "Escape pressed twice"},
      {"\x1b\r", {kKeyEscape, kKeyEnter}, "Escape and Enter arriving together"},
      {"\x1bx", {AltKey('X')}, "Alt+x"},
      {"\x1bO", {AltKey('O')}, "Alt+O, not the start of a sequence after all"},
      // Home and End in all their forms.
      {"\x1b[1~", {kKeyHome}, "vt220, Linux console, screen, tmux"},
      {"\x1b[4~", {kKeyEnd}, "vt220, Linux console, screen, tmux"},
      {"\x1b[7~", {kKeyHome}, "rxvt"},
      {"\x1b[8~", {kKeyEnd}, "rxvt"},
      {"\x1b[H", {kKeyHome}, "xterm normal mode"},
      {"\x1b[F", {kKeyEnd}, "xterm normal mode"},
      {"\x1bOH", {kKeyHome}, "xterm application mode"},
      {"\x1bOF", {kKeyEnd}, "xterm application mode"},
      {"\x1b[1;5H", {kKeyHome}, "xterm with Ctrl held"},
      {"\x1b[7$", {kKeyHome}, "rxvt with Shift held"},
      {"\x1b[8^", {kKeyEnd}, "rxvt with Ctrl held"},
      {"\x1bOw", {kKeyHome}, "keypad 7 in application mode"},
      // The rest of the cursor block.
      {"\x1b[2~", {kKeyInsert}, "Insert"},
      {"\x1b[3~", {kKeyDelete}, "Delete"},
      {"\x1b[3;2~", {kKeyDelete}, "Delete with Shift held"},
      {"\x1b[5~", {kKeyPageUp}, "PgUp"},
      {"\x1b[6~", {kKeyPageDown}, "PgDn"},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {kKeyUp, kKeyDown, kKeyRight, kKeyLeft}, "arrows, normal mode"},
      {"\x1bOA\x1bOD", {kKeyUp, kKeyLeft}, "arrows, application mode"},
      {"\x1b[1;5C", {kKeyCtrlRight}, "Ctrl+Right in xterm: a key of its own"},
      {"\x1b[1;5D", {kKeyCtrlLeft}, "Ctrl+Left in xterm"},
      {"\x1b[1;3C", {kKeyRight}, "Alt+Right in xterm stays Right"},
      {"\x1b\x1b[A", {kKeyUp}, "Alt+Up sent with a leading Escape"},
      {"\x1b[Z", {kKeyShiftTab}, "Shift+Tab"},
      {"\x1bOM", {kKeyEnter}, "keypad Enter"},
      // Function keys.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {kKeyF1, kKeyF2, kKeyF3, kKeyF4}, "xterm F1-F4"},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {kKeyF1, kKeyF2, kKeyF3, kKeyF4}, "rxvt, old xterm F1-F4"},
      {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {kKeyF1, kKeyF2, kKeyF3, kKeyF4, kKeyF5}, "Linux console F1-F5"},
      {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {kKeyF5, kKeyF6, kKeyF7, kKeyF8, kKeyF9, kKeyF10}, "F5-F10"},
      {"\x1b[23~\x1b[24~", {kKeyF11, kKeyF12}, "F11, F12"},
      {"\x1b[1;2P", {none}, "xterm F1 with Shift held: another key"},
      {"\x1b[15;5~", {none}, "F5 with Ctrl held: another key"},
      {"\x1b[11^", {none}, "rxvt F1 with Ctrl held: another key"},
      // Unknown sequences are swallowed whole, never an Escape and litter.
      {"\x1b[99~a", {none, 'a'}, "no key has number 99"},
      {"\x1b[25~", {none}, "F13"},
      {"\x1b[E", {none}, "keypad 5 in normal mode"},
      {"\x1b[<0;10;5M", {none}, "a mouse report the library did not take"},
      {"\x1b[1", {none}, "cut short by the delay"},
      {"\x1b[", {none}, "Alt+[ has no code"},
      {"\x1b" "1", {none}, "Alt+1 has no code"},
      {"\x1bOz", {none}, "no such keypad key"},
  };
  for (const Case& c : cases) EXPECT_EQ(Keys(c.bytes), c.keys) << c.form;
}

TEST(KeySequences, CursesNamesOfModifiedCursorKeys) {
  EXPECT_EQ(ModifiedKeyByName("kUP5"), kKeyUp);
  EXPECT_EQ(ModifiedKeyByName("kHOM2"), kKeyHome);
  EXPECT_EQ(ModifiedKeyByName("kDC3"), kKeyDelete);
  EXPECT_EQ(ModifiedKeyByName("kNXT6"), kKeyPageDown);
  EXPECT_EQ(ModifiedKeyByName("kRIT5"), kKeyCtrlRight);  // Ctrl held: a key of its own
  EXPECT_EQ(ModifiedKeyByName("kLFT6"), kKeyCtrlLeft);   // Ctrl and Shift
  EXPECT_EQ(ModifiedKeyByName("kLFT3"), kKeyLeft);       // Alt alone
  EXPECT_EQ(ModifiedKeyByName("kUP"), 0);      // the plain key has a code of its own
  EXPECT_EQ(ModifiedKeyByName("kUPX5"), 0);
  EXPECT_EQ(ModifiedKeyByName("KEY_F(13)"), 0);
}

}  // namespace
}  // namespace vornhelm
