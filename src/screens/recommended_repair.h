#pragma once
// Diagnose file as the menu runs it: the diagnosis, its report and, when the
// user accepts it, the recommended repair.
#include <cstdint>

namespace vornhelm {

struct Program;
class Shell;

// The checks and the full report; Enter on the report runs the
// recommended repair (or says that none was chosen).
void RunDiagnosis(Program& p, Shell& shell);
// Runs the repair of RepairCode `code`; `shell` serves the repairs that make
// an output copy or change the directory.
void ExecuteRepair(Program& p, Shell& shell, uint16_t code);

}  // namespace vornhelm
