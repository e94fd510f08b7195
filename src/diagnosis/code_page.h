#pragma once
// The code page a table's text is written in, as the table or its
// surroundings declare it, and which bytes above 0x7F are characters of it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornhelm {

// Where the code page of the table was found.
enum class CodePageSource : uint8_t { kNone, kSwitch, kLanguageDriver, kCpgFile, kText };

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageAnsi = 1;  // "the system's ANSI code page": any single-byte one

// The code page of a language driver byte (header byte 29); 0 when the byte
// is 0 or not a known value.
int CodePageOfLanguageDriver(uint8_t driver);

// The code page named by the text of a .cpg file ("UTF-8", "1252",
// "CP1251", "ISO-8859-1", ...); 0 when it names none this program knows.
int CodePageOfCpgText(std::string_view text);

// The bytes 0x80..0xFF (index b - 0x80) that are characters of `codePage`:
// those it decodes to a character that is not a control. All of them for a
// multi-byte page (their lead and trail bytes) and for kCodePageAnsi; none
// for UTF-8, whose sequences are judged per field.
std::array<bool, 128> CodePageLetters(int codePage);

// "cp1252", "utf-8", "ansi", for reports.
std::string CodePageName(int codePage);
const char* CodePageSourceName(CodePageSource source);

}  // namespace vornhelm
