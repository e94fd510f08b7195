/*
 * Tests the 8.3 name codec: which new names fit and how they are stored, how lookup keys are built
 * from path elements and turned back into text, and that name comparison folds ASCII case only.
 */
#include "fat/short_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vornhelm {
namespace {

// Views the 11 bytes as a string, so a mismatch prints readably.
std::string Bytes(const std::array<uint8_t, 11>& name) { return std::string(name.begin(), name.end()); }

TEST(ShortName, NewEntryNamesFitEightDotThreeOrAreRefused) {
  struct Case {
    const char* name;
    const char* directoryName;  // nullptr: refused
  } cases[] = {
      {"file.dbf", "FILE    DBF"},
      {"NOEXT", "NOEXT      "},
      {"ABCDEFGH.ABC", "ABCDEFGHABC"},
      {"\xE5x.dbf", "\x05X      DBF"},  // a leading 0xE5 is stored as 0x05
      {"ABCDEFGHI.DBF", nullptr},       // base longer than 8
      {"A.DBFX", nullptr},               // extension longer than 3
      {"A.B.C", nullptr},
      {".DBF", nullptr},
      {"..", nullptr},
      {"", nullptr},
      {"A B.DBF", nullptr},
      {"A*.DBF", nullptr},
      {"A\x7F.DBF", nullptr},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 11> out{};
    const bool made = MakeShortName(c.name, out);
    EXPECT_EQ(made, c.directoryName != nullptr) << c.name;
    // Only accepted names are compared byte for byte; a refused case checks just the false result.
    if (made && c.directoryName) {
      EXPECT_EQ(Bytes(out), c.directoryName) << c.name;
    }
  }
}

TEST(ShortName, LookupNamesAndTextFormBothWays) {
  struct Case {
    const char* element;
    const char* directoryName;
    const char* text;
  } cases[] = {
      {"FILE.DBF", "FILE    DBF", "FILE.DBF"},
      {"A.B", "A       B  ", "A.B"},
      {"NOEXT", "NOEXT      ", "NOEXT"},
      {"LONGERNAME.DBFX", "LONGERNADBF", "LONGERNA.DBF"},  // cut at 8 and 3
      {"A.B.DBF", "A.B     DBF", "A.B.DBF"},              // the extension follows the last dot
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryName(c.element), c.directoryName);
    // The expected directory name doubles as stored entry bytes, so each case also checks the way
    // back to text.
    EXPECT_EQ(ShortNameText(reinterpret_cast<const uint8_t*>(c.directoryName)), c.text);
  }
  // A stored leading 0x05 reads back as 0xE5.
  EXPECT_EQ(ShortNameText(reinterpret_cast<const uint8_t*>("\x05X      DBF")), "\xE5X.DBF");
}

TEST(ShortName, LookupIgnoresAsciiCaseOnly) {
  const auto* stored = reinterpret_cast<const uint8_t*>("FILE    DBF");
  EXPECT_TRUE(SameDirectoryName(stored, "file    dbf"));
  EXPECT_FALSE(SameDirectoryName(stored, "FILE    DB "));
  // Eight characters against eleven fail on the length check before any byte is compared.
  EXPECT_FALSE(SameDirectoryName(stored, "FILE.DBF"));  // not a directory name
  const auto* accented = reinterpret_cast<const uint8_t*>("\x8E       DBF");
  // Bytes above 0x7F are compared exactly, so these two names differ.
  EXPECT_FALSE(SameDirectoryName(accented, "\x84       DBF"));
}

}  // namespace
}  // namespace vornhelm
