#pragma once
// Start-up: long options, the switch walk, and the choice between check mode
// and the interactive program.
#include <cstdint>
#include <string>
#include <vector>

namespace vornhelm {

int RunProgram(int argc, char** argv);

}  // namespace vornhelm
