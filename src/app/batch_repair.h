#pragma once
// --repair: the repairs that need no human judgement, run over many tables
// without a screen. Each table is diagnosed as the full-screen program
// would; when the recommended repair is one of the safe ones it is applied
// (on a copy in the output directory, or in place), and the table is
// diagnosed again. Everything else is left alone with the advice which
// repair to run in the full-screen program. Every field the repairs changed
// is listed; in place, the bytes they replaced go to an undo file first.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vornhelm {

struct Program;

struct RepairOptions {
  std::string outputDirectory;  // where repaired copies go (with their memo files)
  bool inPlace = false;         // repair the tables themselves instead
  bool force = false;           // a copy may replace a file that exists in the output directory
  bool json = false;            // one JSON line per table instead of the report
  std::string undoDirectory;    // where in-place undo files go; beside each table when empty
  std::function<void(std::string_view)> error;  // bad arguments and names that match nothing
};

// Exit statuses of --repair.
constexpr int kRepairExitSound = 0;      // every table is sound afterwards
constexpr int kRepairExitPerson = 1;     // some table still needs the full-screen program
constexpr int kRepairExitTrouble = 2;    // bad arguments, or a file not read or not written

// Runs --repair over the argument list (switches and file names or DOS
// patterns); `p` carries the option word and the DOS services. Returns the
// exit status.
int BatchRepair(Program& p, const std::vector<std::string>& arguments, const RepairOptions& options);

}  // namespace vornhelm
