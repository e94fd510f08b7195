#pragma once
// Check mode: tests tables from the command line and prints one verdict per
// file. It never writes to any file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vornhelm {

struct Program;

// Exit code when the record buffer cannot be had.
constexpr int kExitNoMemory = 129;

// What --json and --exit-status add to check mode.
struct CheckModeExtras {
  bool json = false;        // one JSON object a line per table instead of the verdict lines
  bool exitStatus = false;  // exit 1 when a table is damaged, 2 when a file could not be read
  // Where a name that matched nothing is named (standard error), beside
  // the console text, which stays as it was.
  std::function<void(std::string_view)> error;
};

// Runs check mode over the whole argument list (switches included); returns the exit code.
int CheckMode(Program& p, const std::vector<std::string>& arguments, const CheckModeExtras& extras = {});

}  // namespace vornhelm
