/*
 * Converts between file names and 11-byte 8.3 directory names. MakeShortName validates a new name
 * and upper-cases its base and extension through FitPart. DirectoryName builds a blank-padded
 * lookup key with Cut and does no checks. ShortNameText turns stored bytes back into "NAME.EXT"
 * text, and SameDirectoryName compares stored bytes with a key ignoring ASCII case.
 */
#include "fat/short_name.h"

namespace vornhelm {

namespace {

// DOS refuses these in file names, besides control characters and blanks.
constexpr std::string_view kBadNameChars = "\"*+,/:;<=>?[\\]|";

// Only a to z change, so bytes above 0x7F stay as they are.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Writes exactly `width` bytes, blank-padding a short part; false on a part too long or holding a
// blank, control, DEL or refused character, possibly after some of `out` is written.
bool FitPart(std::string_view part, size_t width, uint8_t* out) {
  if (part.size() > width) return false;
  for (size_t i = 0; i < width; ++i) {
    if (i >= part.size()) {
      out[i] = ' ';
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(part[i]);
    if (c <= ' ' || c == 0x7F || kBadNameChars.find(static_cast<char>(c)) != std::string_view::npos)
      return false;
    out[i] = static_cast<uint8_t>(Upper(static_cast<char>(c)));
  }
  return true;
}

std::string Cut(std::string_view part, size_t width) {
  std::string out(part.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

bool MakeShortName(std::string_view name, std::array<uint8_t, 11>& out) {
  if (name.empty() || name == "." || name == "..") return false;
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // The first dot splits base from extension, so a second dot, as in "A.B.C", refuses the name,
  // and a leading dot leaves an empty base.
  if (base.empty() || ext.find('.') != std::string_view::npos) return false;
  if (!FitPart(base, 8, out.data()) || !FitPart(ext, 3, out.data() + 8)) return false;
  // A name starting with 0xE5 would read as a deleted entry, so that byte is stored escaped.
  if (out[0] == kDeletedEntryMark) out[0] = kEscapedDeletedMark;
  return true;
}

std::string DirectoryName(std::string_view element) {
  const size_t dot = element.rfind('.');
  if (dot == std::string_view::npos) return Cut(element, 8) + Cut("", 3);
  return Cut(element.substr(0, dot), 8) + Cut(element.substr(dot + 1), 3);
}

std::string ShortNameText(const uint8_t* name11) {
  std::string text;
  for (int i = 0; i < 8 && name11[i] != ' '; ++i)
    text += static_cast<char>(i == 0 && name11[0] == kEscapedDeletedMark ? kDeletedEntryMark : name11[i]);
  if (name11[8] == ' ') return text;
  text += '.';
  for (int i = 8; i < 11 && name11[i] != ' '; ++i) text += static_cast<char>(name11[i]);
  return text;
}

bool SameDirectoryName(const uint8_t* a, std::string_view b) {
  if (b.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i)
    if (Upper(static_cast<char>(a[i])) != Upper(b[i])) return false;
  return true;
}

}  // namespace vornhelm
