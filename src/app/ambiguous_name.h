#pragma once
// What users are told when a name they gave matches several host files only
// by case, none of them spelt exactly so: which files, and what to do.
#include <string>
#include <string_view>

#include "dos/dos.h"

namespace vornhelm {

// "SPEC: names both a.dbf and A.DBF; give the name as it is spelt" for the
// candidates that FindFirst left in `find`.
std::string AmbiguousNameText(std::string_view spec, const FindState& find);

}  // namespace vornhelm
