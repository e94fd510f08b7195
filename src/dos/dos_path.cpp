/*
 * Parses, splits and matches DOS paths without touching any drive. ParseDosPath and SplitPath take
 * an optional "X:" off the front and cut the rest at backslashes or slashes. MatchesDosPattern
 * splits the pattern and the name at their last dot and compares each part with MatchesPart,
 * upper-casing both sides so that case never matters.
 */
#include "dos/dos_path.h"

#include <cctype>

namespace vornhelm {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Splits "NAME.EXT" at its last dot.
void SplitNameExtension(std::string_view text, std::string_view& name, std::string_view& ext,
                        bool& hasDot) {
  // The last dot, so "my.table.dbf" gives the name "my.table" and the extension "dbf"; without a
  // dot the extension is empty and hasDot is false.
  const size_t dot = text.rfind('.');
  hasDot = dot != std::string_view::npos;
  name = hasDot ? text.substr(0, dot) : text;
  ext = hasDot ? text.substr(dot + 1) : std::string_view();
}

// Matches one part (name or extension) against its pattern.
bool MatchesPart(std::string_view pattern, std::string_view text) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    const char p = pattern[i];
    // Nothing after a "*" is compared, so "A*X" matches any text that starts with A.
    if (p == '*') return true;
    // "?" takes any one character, and past the end of the text it takes nothing, so "SALE?"
    // matches "SALE".
    if (p == '?') {
      if (i >= text.size()) continue;  // "?" may match nothing at the end
      continue;
    }
    if (i >= text.size() || Upper(p) != Upper(text[i])) return false;
  }
  // Every pattern character has been met; the text may not be longer than the pattern, so "SALE?"
  // rejects "SALES1".
  return text.size() <= pattern.size();
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

ParsedPath ParseDosPath(std::string_view path) {
  ParsedPath parsed;
  // A drive is taken only when the first character is a letter. After it, the path is absolute
  // only if it starts with a separator, so "C:DATA" stays relative.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    parsed.drive = Upper(path[0]);
    path.remove_prefix(2);
  }
  if (!path.empty() && IsSeparator(path[0])) parsed.absolute = true;
  size_t start = 0;
  // Empty pieces from doubled, leading or trailing separators are dropped, so "\DATA\\X\" gives
  // DATA and X.
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > start) parsed.components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parsed;
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  const size_t last = path.find_last_of("\\/");
  std::string_view file = path;
  if (last != std::string_view::npos) {
    parts.directory = std::string(path.substr(0, last + 1));
    file = path.substr(last + 1);
  }
  const size_t dot = file.rfind('.');
  // "." and ".." are names, not extensions. A leading dot, as in ".cfg", gives an empty name and
  // the extension ".cfg".
  if (dot == std::string_view::npos || file == "." || file == "..") {
    parts.name = std::string(file);
  } else {
    parts.name = std::string(file.substr(0, dot));
    parts.extension = std::string(file.substr(dot));
  }
  return parts;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  std::string_view patName, patExt, fileName, fileExt;
  bool patDot = false, fileDot = false;
  SplitNameExtension(pattern, patName, patExt, patDot);
  SplitNameExtension(name, fileName, fileExt, fileDot);
  if (!patDot) {
    // A dotless pattern ending in "*" is matched against the whole name, dots included, so "A*"
    // matches "a.b.c".
    if (!patName.empty() && patName.back() == '*') return MatchesPart(patName, name);
    return !fileDot && MatchesPart(patName, fileName);
  }
  return MatchesPart(patName, fileName) && MatchesPart(patExt, fileExt);
}

}  // namespace vornhelm
