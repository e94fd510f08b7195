#pragma once
// The disk repairs: external repair (lost clusters or CHKDSK recovery files
// joined back into a table), un-cross-link and the two forms of unzap. Each
// works below the file system through the disk access layer and leaves the
// working file open again when it ends.
namespace vornhelm {

struct Program;
class DiagnosisHost;
class Shell;

// Results of the disk repairs (0: it ran, whatever it found).
constexpr int kRepairOpenFailed = 4001;     // no file open, or the disk not diagnosed
constexpr int kRepairHeaderInvalid = 4091;
constexpr int kRepairNoMemory = 4014;
constexpr int kRepairBootUnusable = 775;
constexpr int kUnzapDbase2 = 4501;
constexpr int kUnzapNotZapped = 4504;
constexpr int kUnzapHeaderPastChain = 1461;

// Introductory text modes of external repair.
constexpr int kExternalFromMenu = 0;
constexpr int kExternalAfterUncross = 1;

// 0; 4001; 4091; 4014. `shell` chooses the output copy for the recovery
// files and moves the work into its directory; `host` shows the record
// passes and the view at the end.
int ExternalRepair(Program& p, Shell& shell, DiagnosisHost& host, int mode);
// 0; 4001; 775. (External repair may follow, through `shell` and `host`.)
int UncrossLink(Program& p, Shell& shell, DiagnosisHost& host);
// 0; 4001; 4091; 4501; 4504; 775; 1461.
int AutomaticUnzap(Program& p);

}  // namespace vornhelm
