/*
 * Tests one cluster against the working header's record length, and picks the cluster size the
 * disk repairs count in.
 */
#include "disk/cluster_match.h"

#include "diagnosis/record_tests.h"
#include "program/program.h"

namespace vornhelm {

bool ClusterContinuesRecords(Program& p, std::span<const uint8_t> cluster, uint32_t phase) {
  const int64_t rl = p.file.workingHeader.recordLength;
  const int64_t cs = static_cast<int64_t>(cluster.size());
  if (rl == 0 || cs == 0 || phase > rl) return false;
  if (CheckRecordSlice(p, cluster.data(), static_cast<int>(phase), static_cast<int>(phase + cs)) != 0)
    return false;
  const int64_t rest = rl - phase;  // bytes that complete the cut record
  // A second, whole record is tested only when more than a record's length follows the cut one.
  // For example, record 50, phase 12, cluster 512: rest is 38, and 474 > 50.
  if (cs - rest > rl) {
    const uint32_t damage = CheckRecordBytes(p, cluster.data() + rest);
    if ((damage & ~BadCharData) != 0) return false;
  }
  return true;
}

uint32_t RepairClusterSize(const Program& p) {
  return p.shell.clusterSize != 0 ? p.shell.clusterSize : p.disk.geometry.ClusterBytes();
}

}  // namespace vornhelm
