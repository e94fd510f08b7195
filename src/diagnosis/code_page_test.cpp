/*
 * Checks the code page lookups against known inputs: header language-driver bytes, .cpg file
 * texts, and which bytes 0x80..0xFF count as characters of a page. Each case table is walked in a
 * loop, and the failing input is streamed into the message so one run names every mismatch.
 */
#include "diagnosis/code_page.h"

#include <gtest/gtest.h>

namespace vornhelm {
namespace {

// Byte 0 and a value outside the known set both give 0, so a caller can treat 0 as "no code page
// declared".
TEST(CodePage, LanguageDriverBytes) {
  const struct {
    uint8_t driver;
    int page;
  } cases[] = {{0x00, 0}, {0x01, 437}, {0x02, 850}, {0x03, 1252}, {0x26, 866}, {0x57, kCodePageAnsi},
               {0x64, 852}, {0x7A, 936}, {0xC9, 1251}, {0xF0, 0}};
  for (const auto& c : cases) EXPECT_EQ(CodePageOfLanguageDriver(c.driver), c.page) << int{c.driver};
}

// Spelling variants and a trailing CR LF name the same page, and an empty or unknown text gives 0
// rather than a guess.
TEST(CodePage, CpgFileTexts) {
  const struct {
    const char* text;
    int page;
  } cases[] = {{"UTF-8", kCodePageUtf8}, {"utf8\r\n", kCodePageUtf8}, {"1252", 1252},     {"CP1251", 1251},
               {"windows-1250", 1250},   {"ISO-8859-1", 28591},        {"88591", 28591}, {"KOI8-R", 20866},
               {"Big5", 950},            {"", 0},                      {"klingon", 0}};
  for (const auto& c : cases) EXPECT_EQ(CodePageOfCpgText(c.text), c.page) << c.text;
}

// Indexes are the byte minus 0x80, so 0xE9 is entry 105 of the 128.
TEST(CodePage, LettersOfSingleByteMultiByteAndUtf8Pages) {
  const std::array<bool, 128> cp1252 = CodePageLetters(1252);
  EXPECT_TRUE(cp1252[0xE9 - 0x80]);   // é
  EXPECT_TRUE(cp1252[0x80 - 0x80]);   // the euro sign
  EXPECT_FALSE(cp1252[0x81 - 0x80]);  // not a character of the page
  const std::array<bool, 128> latin1 = CodePageLetters(28591);
  EXPECT_FALSE(latin1[0x85 - 0x80]);  // a C1 control
  EXPECT_TRUE(latin1[0xFC - 0x80]);
  // For these pages every entry is expected true: the multi-byte and ANSI pages by the header's
  // rule, and the listed single-byte ones with no gaps above 0x7F.
  for (int page : {437, 850, 866, 936, kCodePageAnsi}) {
    const std::array<bool, 128> all = CodePageLetters(page);
    EXPECT_EQ(std::count(all.begin(), all.end(), true), 128) << page;
  }
  // UTF-8 marks no single byte, because its sequences are judged per field instead.
  const std::array<bool, 128> utf8 = CodePageLetters(kCodePageUtf8);
  EXPECT_EQ(std::count(utf8.begin(), utf8.end(), true), 0);
  EXPECT_EQ(CodePageName(1252), "cp1252");
  EXPECT_EQ(CodePageName(kCodePageUtf8), "utf-8");
}

}  // namespace
}  // namespace vornhelm
