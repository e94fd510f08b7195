#pragma once
// Check mode: tests tables from the command line and prints one verdict per
// file. It never writes to any file.
#include <cstdint>
#include <string>
#include <vector>

namespace vornhelm {

struct Program;

// Exit code when the record buffer cannot be had.
constexpr int kExitNoMemory = 129;

// Runs check mode over the whole argument list (switches included); returns the exit code.
int CheckMode(Program& p, const std::vector<std::string>& arguments);

}  // namespace vornhelm
