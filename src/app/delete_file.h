#pragma once
// Deleting a file after confirmation.
#include <string_view>

namespace vornhelm {

struct Program;

// Deletes the named file (a bare name lies in the working directory) once
// the user has confirmed. The open input file and its output copy are not
// deleted.
void DeleteFileConfirmed(Program& p, std::string_view typed);

}  // namespace vornhelm
