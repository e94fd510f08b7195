#pragma once
#include <cstdint>

namespace vornhelm {

// Where the record pass of a diagnosis ended, so that its report need not
// walk the records again to find the first bad one. Fresh only from the
// pass to its report.
struct ScanOutcome {
  bool fresh = false;
  bool complete = false;   // the pass was not stopped by Esc
  bool fileEnded = false;  // the file ended before the counted records did
  uint32_t walked = 0;     // records the pass walked
};

// What the last record pass found, beside DamageFlags.
struct DiagnosisState {
  uint32_t firstBadRecord = 0;  // of the last record pass, 0 when none
  uint16_t errorPosition = 0;   // of the first bad record longer than a cluster
  ScanOutcome scan;
};

}  // namespace vornhelm
