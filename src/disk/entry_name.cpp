/*
 * Converts a path element to the 11-byte blank-padded directory name and turns stored names back
 * into text. It also compares stored names ignoring case, for ASCII letters only.
 */
#include "disk/entry_name.h"

namespace vornhelm {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Fit(std::string_view part, size_t width) {
  std::string out(part.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string DirectoryName(std::string_view element) {
  const size_t dot = element.rfind('.');
  // rfind takes the last dot, so "A.B.DBF" gives base "A.B" and extension "DBF". With no dot the
  // extension is three blanks.
  if (dot == std::string_view::npos) return Fit(element, 8) + Fit("", 3);
  return Fit(element.substr(0, dot), 8) + Fit(element.substr(dot + 1), 3);
}

void FormatEntryName(const uint8_t* name11, std::string& text) {
  for (int i = 0; i < 8 && name11[i] != ' '; ++i) text += static_cast<char>(name11[i]);
  // A blank first extension byte ends the text with no dot.
  if (name11[8] == ' ') return;
  text += '.';
  for (int i = 8; i < 11 && name11[i] != ' '; ++i) text += static_cast<char>(name11[i]);
}

bool SameDirectoryName(const uint8_t* a, std::string_view b) {
  // Any other length never matches, so b must already be in DirectoryName form.
  if (b.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i)
    if (Upper(static_cast<char>(a[i])) != Upper(b[i])) return false;
  return true;
}

}  // namespace vornhelm
