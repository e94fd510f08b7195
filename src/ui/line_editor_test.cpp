/*
 * Tests the field editor by feeding it key codes and checking either the text it ends with or what
 * it draws on a Screen. The Edit helper builds an editor, can place the cursor, sends each key and
 * returns the final text, ignoring each key's outcome. The drawing tests read cells, attributes
 * and the cursor column back from the Screen.
 */
#include "ui/line_editor.h"

#include <gtest/gtest.h>

#include "ui/keys.h"
#include "ui/scripted_terminal.h"

namespace vornhelm {
namespace {

std::string Edit(std::string start, int maxLength, uint16_t flags, bool fixed,
                 std::initializer_list<int> keys, int cursor = -1) {
  LineEditor e(std::move(start), maxLength, flags, fixed);
  // A negative cursor keeps the editor's own start position. The fixed-width cases rely on that
  // being the first byte, and the scrolling case relies on it being after the end.
  if (cursor >= 0) e.SetCursor(cursor);
  for (int k : keys) e.HandleKey(k);
  return e.Text();
}

TEST(LineEditor, OrdinaryFields) {
  EXPECT_EQ(Edit("", 3, 0, false, {'a', 'b', 'c', 'd'}), "abc");  // full: refused
  EXPECT_EQ(Edit("ac", 10, 0, false, {kKeyLeft, 'b'}), "abc");     // inserts
  // In an ordinary field Insert switches to overwrite, so 'x' replaces 'a' instead of being put
  // before it.
  EXPECT_EQ(Edit("abc", 10, 0, false, {kKeyHome, kKeyInsert, 'x'}), "xbc");
  EXPECT_EQ(Edit("abc", 10, 0, false, {kKeyHome, kKeyDelete}), "bc");
  EXPECT_EQ(Edit("abc", 10, 0, false, {kKeyBackspace}), "ab");
  EXPECT_EQ(Edit("", 10, kLineUpperCase | kLineSpaceToUnderscore, false, {'a', ' ', 0x84}),
            "A_\x84");
}

TEST(LineEditor, FileNameFlagRefusesWhatDosForbids) {
  for (char c : std::string("\"*+,;<=>?[]|")) EXPECT_TRUE(IsFileNameIllegal(c)) << c;
  for (char c : std::string("AZaz09_-.:\\/!#$%&'(){}~")) EXPECT_FALSE(IsFileNameIllegal(c)) << c;
  EXPECT_EQ(Edit("", 20, kLineFileNameChars, false, {'C', ':', '\\', '*', 'A'}), "C:\\A");
}

TEST(LineEditor, FixedWidthFieldsKeepTheirLength) {
  // The explicit length keeps the middle 0x00 byte inside the three-byte value; a plain literal
  // would end at it.
  const std::string record("A\0C", 3);
  // Typing overwrites; the cursor starts on the first byte.
  EXPECT_EQ(Edit(record, 3, 0, true, {'x', 'y'}), std::string("xyC", 3));
  // Backspace and Delete only move left; Insert does not switch modes.
  EXPECT_EQ(Edit(record, 3, 0, true, {kKeyEnd, kKeyBackspace, kKeyDelete, kKeyInsert, 'z'}),
            std::string("z\0C", 3));
  // Typing on the last byte stays on it.
  EXPECT_EQ(Edit(record, 3, 0, true, {'1', '2', '3', '4'}), "124");
  // A short value is padded to the width.
  EXPECT_EQ(Edit("a", 3, 0, true, {}), "a  ");
}

TEST(LineEditor, DrawsNullsOfFixedFieldsInTheirOwnAttribute) {
  Screen screen;
  LineEditor e(std::string("A\0C", 3), 3, 0, true);
  // Only the 0x00 byte takes 0x4E, and it is drawn as a blank cell.
  e.Draw(screen, 0, 0, 3, 0x10, 0x4E, true);
  EXPECT_EQ(ScreenRow(screen, 0).substr(0, 3), "A C");
  EXPECT_EQ(screen.At(0, 0).attr, 0x10);
  EXPECT_EQ(screen.At(0, 1).attr, 0x4E);
  EXPECT_EQ(screen.At(0, 2).attr, 0x10);
  EXPECT_EQ(screen.CursorColumn(), 0);
}

TEST(LineEditor, ScrollsToKeepTheCursorOnView) {
  Screen screen;
  LineEditor e("0123456789", 20, 0, false);
  // Ten characters in 4 columns with the cursor at 10: the view starts at 7 and shows 7, 8, 9 and
  // a blank for the cursor.
  e.Draw(screen, 0, 0, 4, 0x07, 0x07, true);
  EXPECT_EQ(ScreenRow(screen, 0).substr(0, 4), "789 ");  // cursor after the end
  e.HandleKey(kKeyHome);
  e.Draw(screen, 0, 0, 4, 0x07, 0x07, true);
  EXPECT_EQ(ScreenRow(screen, 0).substr(0, 4), "0123");
}

}  // namespace
}  // namespace vornhelm
