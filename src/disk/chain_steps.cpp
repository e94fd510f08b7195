/*
 * Walks FAT chains link by link through FatGet and stops at any value outside 2..highestCluster.
 * FollowChain also stops after a given count, and WalkToChainEnd marks visited clusters so that a
 * looping chain still ends.
 */
#include "disk/chain_steps.h"

#include <vector>

#include "disk/fat_image.h"
#include "program/program.h"

namespace vornhelm {

bool IsDataCluster(const Program& p, uint32_t value) {
  return value >= 2 && value <= p.disk.geometry.highestCluster;
}

ChainPosition FollowChain(const Program& p, uint32_t first, uint32_t steps) {
  ChainPosition at{0, first, 0};
  while (at.steps < steps && IsDataCluster(p, at.reached)) {
    at.last = at.reached;
    at.reached = FatGet(p, at.last);
    ++at.steps;
  }
  return at;
}

ChainEnd WalkToChainEnd(const Program& p, uint32_t first, uint32_t target) {
  ChainEnd end;
  if (!IsDataCluster(p, first)) return end;
  // Sized highestCluster + 1, so every cluster that passes IsDataCluster can index it.
  std::vector<bool> seen(p.disk.geometry.highestCluster + 1, false);
  uint32_t k = first;
  for (;;) {
    seen[k] = true;
    end.last = k;
    ++end.count;
    if (k == target) end.meets = true;
    const uint32_t next = FatGet(p, k);
    if (!IsDataCluster(p, next)) break;
    if (seen[next]) {
      end.looped = true;
      break;
    }
    k = next;
  }
  return end;
}

}  // namespace vornhelm
