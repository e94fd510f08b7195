#pragma once
// `vornhelm FILE`: the table named on the command line of the full-screen
// program is opened at start, in its own directory, as File / Select input
// file would open it.
#include <string>

namespace vornhelm {

struct Program;

// Makes the directory of `spec` the working directory and opens the table
// (the first match when `spec` is a DOS pattern). 0 when it is open; 1 when
// the directory or the file could not be had (after saying so).
int OpenStartFile(Program& p, const std::string& spec);

}  // namespace vornhelm
