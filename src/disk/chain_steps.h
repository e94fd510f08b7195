#pragma once
// Bounded walks along FatImage chains for the disk repairs: a damaged FAT
// can send a chain anywhere, even back into itself.
#include <cstdint>

namespace vornhelm {

struct Program;

// True when `value` names a data cluster of the disk.
bool IsDataCluster(const Program& p, uint32_t value);

struct ChainPosition {
  uint32_t last = 0;     // the last cluster passed; 0 when no step was taken
  uint32_t reached = 0;  // the FAT value at which the walk stopped
  uint32_t steps = 0;    // links followed
};

// Follows up to `steps` links from `first`, stopping early at a value that
// names no data cluster (free, end of chain, bad, out of range).
ChainPosition FollowChain(const Program& p, uint32_t first, uint32_t steps);

// Walks the chain from `first` to its last cluster. `count` gets the number
// of clusters; `looped` tells whether the walk came back to a cluster it had
// passed (the last cluster then links into the chain again). `meets` is
// true when the walk passed `target`.
struct ChainEnd {
  uint32_t last = 0;
  uint32_t count = 0;
  bool looped = false;
  bool meets = false;
};
ChainEnd WalkToChainEnd(const Program& p, uint32_t first, uint32_t target);

}  // namespace vornhelm
