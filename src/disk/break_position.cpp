#include "disk/break_position.h"

namespace vornhelm {

namespace {

// Offset, within its cluster, of the byte just after record `n`.
int64_t EndInCluster(const BreakInput& in, int64_t n) {
  return (int64_t{in.headerLength} + n * in.recordLength) % in.clusterSize;
}

int64_t Position(const BreakInput& in, int64_t record, int64_t phase) {
  return int64_t{in.headerLength} + (record - 1) * in.recordLength + phase;
}

}  // namespace

std::optional<BreakPosition> FindBreak(const BreakInput& in) {
  const int64_t rl = in.recordLength, cs = in.clusterSize;
  if (rl == 0 || cs == 0 || in.firstBad == 0) return std::nullopt;
  int64_t record = in.firstBad;
  int64_t h = EndInCluster(in, record);
  if (h > rl) {
    record = record - 1;
    h = EndInCluster(in, record);
    if (h >= rl) return std::nullopt;
  }
  int64_t phase = rl - h;
  // A record longer than a cluster holds several boundaries: join at the last
  // one before its first bad byte.
  const int64_t f = in.errorPosition;
  if (rl > cs && f != 0 && phase > f) {
    while (phase > f) phase -= cs;
    if (phase < 0) phase = rl - EndInCluster(in, record);
  }
  const int64_t position = Position(in, record, phase);
  if (position < cs) return std::nullopt;
  return BreakPosition{static_cast<uint32_t>(phase), static_cast<uint32_t>(record),
                       static_cast<uint32_t>(position)};
}

BreakPosition BreakAtEndOfRecords(const BreakInput& in) {
  const int64_t position = int64_t{in.headerLength} + int64_t{in.recordCount} * in.recordLength;
  return BreakPosition{in.recordLength, in.recordCount,
                       static_cast<uint32_t>(position > 0xFFFFFFFFll ? 0xFFFFFFFFll : position)};
}

}  // namespace vornhelm
