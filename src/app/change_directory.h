#pragma once
// Changing the working directory. The program keeps its own working
// directory and builds full paths from it; the DOS current directory is left
// as it was found.
#include <string_view>

namespace vornhelm {

struct Program;

// Makes the typed directory the working directory (drive letters, roots and
// relative names as DOS gives them). 0 when it changed or the text was
// empty, 1 when DOS refused it (after saying so; nothing changed).
int ChangeDirectory(Program& p, std::string_view typed);

}  // namespace vornhelm
