/*
 * Reads or writes one whole cluster as one request of sectorsPerCluster sectors, starting at its
 * ClusterSector. The versions that show a message wrap the same check with a message box and
 * return kClusterIoFailed.
 */
#include "disk/cluster_io.h"

#include "program/program.h"
#include "disk/disk_results.h"
#include "disk/sector_io.h"

namespace vornhelm {

int ReadClusterQuiet(Program& p, uint32_t cluster, std::span<uint8_t> buffer) {
  const DiskGeometry& g = p.disk.geometry;
  // Clusters 0 and 1 are not data clusters, and a shorter buffer could not take the whole cluster.
  if (buffer.size() < g.ClusterBytes() || cluster < 2) return kClusterIoFailed;
  return DiskReadSectors(p, g.ClusterSector(cluster), g.sectorsPerCluster, buffer) == kDosOk
             ? 0
             : kClusterIoFailed;
}

int ReadCluster(Program& p, uint32_t cluster, std::span<uint8_t> buffer) {
  if (ReadClusterQuiet(p, cluster, buffer) == 0) return 0;
  p.ui.MessageBox("Error reading disk.");
  return kClusterIoFailed;
}

int WriteCluster(Program& p, uint32_t cluster, std::span<const uint8_t> buffer) {
  const DiskGeometry& g = p.disk.geometry;
  if (buffer.size() >= g.ClusterBytes() && cluster >= 2 &&
      DiskWriteSectors(p, g.ClusterSector(cluster), g.sectorsPerCluster, buffer) == kDosOk)
    return 0;
  p.ui.MessageBox("Error writing disk.");
  return kClusterIoFailed;
}

}  // namespace vornhelm
