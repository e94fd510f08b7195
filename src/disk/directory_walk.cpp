#include "disk/directory_walk.h"

#include <algorithm>

#include "program/program.h"
#include "disk/fat_image.h"

namespace vornhelm {

std::vector<uint64_t> DirectorySectors(const Program& p, uint32_t first) {
  const DiskGeometry& g = p.disk.geometry;
  std::vector<uint64_t> sectors;
  if (first == 0) {
    for (uint32_t s = 0; s < g.rootDirectorySectors; ++s) sectors.push_back(g.firstRootSector + s);
    return sectors;
  }
  uint32_t cluster = first;
  // A chain that comes back to one of its clusters ends there; short chains
  // (nearly every directory) are checked without the table.
  std::vector<uint32_t> chain;
  std::vector<bool> seen;
  for (uint32_t steps = 0; steps < g.highestCluster; ++steps) {
    if (cluster < 2 || cluster > g.highestCluster) break;
    if (steps == 16) {
      seen.assign(g.highestCluster + 1, false);
      for (uint32_t c : chain) seen[c] = true;
    }
    if (seen.empty() ? std::find(chain.begin(), chain.end(), cluster) != chain.end() : seen[cluster])
      break;
    if (seen.empty()) chain.push_back(cluster);
    else seen[cluster] = true;
    for (uint32_t i = 0; i < g.sectorsPerCluster; ++i) sectors.push_back(g.ClusterSector(cluster) + i);
    const uint16_t next = FatGet(p, cluster);
    if (next >= g.endOfChain) break;
    cluster = next;
  }
  return sectors;
}

}  // namespace vornhelm
