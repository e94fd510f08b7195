#pragma once
// Where external repair joins recovered data on: the cluster boundary at
// which a table's good data ends, found from its first bad record.
#include <cstdint>
#include <optional>

namespace vornhelm {

struct BreakInput {
  uint32_t firstBad = 0;       // first bad record, 0 when none
  uint32_t errorPosition = 0;  // first bad byte in it (records longer than a cluster), 0 unknown
  uint32_t recordLength = 0;
  uint32_t headerLength = 0;
  uint32_t clusterSize = 0;
  uint32_t recordCount = 0;
};

struct BreakPosition {
  uint32_t phase = 0;     // bytes of the cut record before the break; the record length: none cut
  uint32_t record = 0;    // the record the break lies in
  uint32_t position = 0;  // byte offset of the break in the file
};

// The boundary inside the first bad record or the one before it; nothing
// when neither holds one, or when the break would fall into the first
// cluster (there is then no cluster to join data to).
std::optional<BreakPosition> FindBreak(const BreakInput& in);

// The break placed at the end of the records, for a table the user says was
// cut off there.
BreakPosition BreakAtEndOfRecords(const BreakInput& in);

}  // namespace vornhelm
