#pragma once
// DOS path syntax: drive letters, backslashes (slashes accepted too), 8.3-style
// name and extension, and DOS wildcard matching.
#include <string>
#include <string_view>
#include <vector>

namespace vornhelm {

struct ParsedPath {
  char drive = 0;                       // upper-case letter, 0 when none given
  bool absolute = false;                // starts at the drive's root
  std::vector<std::string> components;  // the names in order; may hold "." and ".."
};

ParsedPath ParseDosPath(std::string_view path);

// A DOS path split into its parts: "C:" + "\DATA\" + "FILE" + ".DBF".
struct PathParts {
  std::string drive;      // "C:" or empty
  std::string directory;  // up to and including the last separator, or empty
  std::string name;       // the last part up to its last dot
  std::string extension;  // from the last dot on (".DBF"), or empty
};

PathParts SplitPath(std::string_view path);

// True when `name` matches the DOS wildcard `pattern` without regard to case.
// Name and extension are matched separately ("*" fills its part, "?" matches
// one character or none at the end of a part); a pattern without a dot
// matches names without extension, except that a trailing "*" matches all.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToUpper(std::string_view text);

// True when the text holds a DOS wildcard character.
bool HasWildcard(std::string_view text);

}  // namespace vornhelm
