#pragma once
// Start-up: long options, the switch walk, and the choice between check mode
// and the interactive program.
#include <cstdint>
#include <string>
#include <vector>

namespace vornhelm {

class DriveTable;

int RunProgram(int argc, char** argv);

// Maps "X:PATH" (a host directory) to drive X:. Returns 0, or nonzero with
// the reason in `error`.
int MapDriveSpec(DriveTable& table, const std::string& spec, std::string& error);

}  // namespace vornhelm
