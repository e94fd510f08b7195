/*
 * Maps the code-page declarations a table can carry, a language driver byte or the text of a .cpg
 * file, to a code-page number, with 0 for one it cannot place. It also gives each page and each
 * source a lowercase name for output. CodePageLetters asks iconv how each of the upper 128 byte
 * values decodes under a page, so that a caller can tell letters from other bytes. Pages it cannot
 * test count every high byte as a letter.
 */
#include "diagnosis/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

namespace vornhelm {

namespace {

// One row per driver byte. Several bytes share one page, so the mapping runs from byte to page
// only.
struct DriverPage {
  uint8_t driver;
  int page;
};

// Language driver bytes as Visual FoxPro, dBASE and ESRI write them.
constexpr DriverPage kDrivers[] = {
    {0x01, 437},   {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},   {0x09, 437},   {0x0A, 850},
    {0x0B, 437},   {0x0D, 437},   {0x0E, 850},   {0x0F, 437},   {0x10, 850},   {0x11, 437},   {0x12, 850},
    {0x13, 932},   {0x14, 850},   {0x15, 437},   {0x16, 850},   {0x17, 865},   {0x18, 437},   {0x19, 437},
    {0x1A, 850},   {0x1B, 437},   {0x1C, 863},   {0x1D, 850},   {0x1F, 852},   {0x22, 852},   {0x23, 852},
    {0x24, 860},   {0x25, 850},   {0x26, 866},   {0x37, 850},   {0x40, 852},   {0x4D, 936},   {0x4E, 949},
    {0x4F, 950},   {0x50, 874},   {0x57, kCodePageAnsi},        {0x58, 1252},  {0x59, 1252},  {0x64, 852},
    {0x65, 866},   {0x66, 865},   {0x67, 861},   {0x68, 895},   {0x69, 620},   {0x6A, 737},   {0x6B, 857},
    {0x6C, 863},   {0x78, 950},   {0x79, 949},   {0x7A, 936},   {0x7B, 932},   {0x7C, 874},   {0x7D, 1255},
    {0x7E, 1256},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC8, 1250},  {0xC9, 1251},  {0xCA, 1254},
    {0xCB, 1253},  {0xCC, 1257},
};

// In these pages a high byte leads a two-byte character, so a one-byte conversion cannot judge it,
// and CodePageLetters counts each one as a letter.
bool MultiByte(int page) { return page == 932 || page == 936 || page == 949 || page == 950; }

// The name iconv knows the page by; empty when it knows none.
std::string IconvName(int page) {
  // Pages 895 and 620 give an empty name, so CodePageLetters skips iconv_open for them and treats
  // them as all letters.
  switch (page) {
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 10029: return "MAC-CENTRALEUROPE";
    case 10006: return "MACGREEK";
    case 895: return "";  // Kamenicky: no iconv table; its letters fill the upper half
    case 620: return "";  // Mazovia, likewise
    default: return "CP" + std::to_string(page);
  }
}

// Drops whitespace anywhere in the text, not only at its ends, and uppercases the rest: " utf 8 "
// becomes "UTF8".
std::string Upper(std::string_view text) {
  std::string s;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// A linear search of the table. A byte not listed gives 0.
int CodePageOfLanguageDriver(uint8_t driver) {
  for (const DriverPage& d : kDrivers)
    if (d.driver == driver) return d.page;
  return 0;
}

// Exact names are tried first. After that, known prefixes are stripped and up to five digits are
// read, so "Windows-1251" gives "1251" and then 1251, and "cp 850" gives "CP850" and then 850.
int CodePageOfCpgText(std::string_view text) {
  std::string s = Upper(text);
  if (s == "UTF-8" || s == "UTF8" || s == "65001") return kCodePageUtf8;
  constexpr std::pair<const char*, int> kNamed[] = {
      {"ISO-8859-1", 28591}, {"ISO88591", 28591}, {"88591", 28591}, {"LATIN1", 28591},
      {"ISO-8859-2", 28592}, {"88592", 28592},    {"ISO-8859-5", 28595}, {"88595", 28595},
      {"ISO-8859-7", 28597}, {"88597", 28597},    {"KOI8-R", 20866},     {"KOI8R", 20866},
      {"BIG5", 950},         {"GBK", 936},        {"GB2312", 936},       {"SHIFT_JIS", 932},
      {"SJIS", 932},         {"EUC-KR", 949},     {"EUC-JP", 20932},     {"ANSI", kCodePageAnsi},
  };
  for (const auto& [name, page] : kNamed)
    if (s == name) return page;
  for (const char* prefix : {"CP", "WINDOWS-", "IBM", "OEM", "ANSI "})
    if (s.rfind(prefix, 0) == 0) s = s.substr(std::string_view(prefix).size());
  // An empty rest, a non-digit or more than five digits gives 0, and the five-digit limit keeps
  // std::stoi within int.
  if (s.empty() || s.size() > 5 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(s);
}

// Entry b - 0x80 is true when the single byte b decodes to one code point outside the C1 range
// 0x80..0x9F. Under UTF-8 a lone high byte is never a character, so every entry stays false.
std::array<bool, 128> CodePageLetters(int page) {
  std::array<bool, 128> letters{};
  if (page == kCodePageUtf8) return letters;
  if (page == kCodePageAnsi || MultiByte(page) || page == 20932) {
    letters.fill(true);
    return letters;
  }
  std::string name = IconvName(page);
  // ISO 8859 and KOI8-R pages are known to iconv by their own names, so 28591 becomes
  // "ISO-8859-1".
  if (page >= 28591 && page <= 28599) name = "ISO-8859-" + std::to_string(page - 28590);
  if (page == 20866) name = "KOI8-R";
  iconv_t cd = name.empty() ? reinterpret_cast<iconv_t>(-1) : iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    letters.fill(true);  // a page iconv does not know: trust the declaration
    return letters;
  }
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in = static_cast<char>(b);
    char* inp = &in;
    size_t inLeft = 1;
    uint32_t out = 0;
    char* outp = reinterpret_cast<char*>(&out);
    size_t outLeft = sizeof out;
    // Resets the shift state before each byte so that an earlier byte's failure or state cannot
    // carry into this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // outLeft == 0 means exactly one 4-byte UTF-32 unit came out of the one input byte.
    letters[b - 0x80] = done != static_cast<size_t>(-1) && outLeft == 0 && !(out >= 0x80 && out <= 0x9F);
  }
  iconv_close(cd);
  return letters;
}

// Page 0 gives an empty name. Any other page without a name of its own gives "cp" and its number,
// so 850 becomes "cp850".
std::string CodePageName(int page) {
  if (page == kCodePageUtf8) return "utf-8";
  if (page == kCodePageAnsi) return "ansi";
  if (page >= 28591 && page <= 28599) return "iso-8859-" + std::to_string(page - 28590);
  if (page == 20866) return "koi8-r";
  if (page == 20932) return "euc-jp";
  if (page == 0) return "";
  return "cp" + std::to_string(page);
}

// Any value outside the four named sources gives "none".
const char* CodePageSourceName(CodePageSource source) {
  switch (source) {
    case CodePageSource::kSwitch: return "switch";
    case CodePageSource::kLanguageDriver: return "language_driver";
    case CodePageSource::kCpgFile: return "cpg_file";
    case CodePageSource::kText: return "text";
    default: return "none";
  }
}

}  // namespace vornhelm
