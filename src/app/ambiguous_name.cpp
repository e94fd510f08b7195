/*
 * Joins the candidates with commas and a last " and " (three give "a, b and c"), with "both" for
 * exactly two.
 */
#include "app/ambiguous_name.h"

namespace vornhelm {

std::string AmbiguousNameText(std::string_view spec, const FindState& find) {
  std::string names;
  for (size_t i = 0; i < find.matches.size(); ++i) {
    if (i > 0) names += i + 1 == find.matches.size() ? " and " : ", ";
    names += find.matches[i].name;
  }
  const char* all = find.matches.size() == 2 ? "both " : "all of ";
  return std::string(spec) + ": names " + all + names + "; give the name as it is spelt";
}

}  // namespace vornhelm
