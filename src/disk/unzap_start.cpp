// The start both forms of unzap share: the checks, the cluster that holds
// the end of the header and the records that shared it with the header.
#include <algorithm>

#include "dbf/data_file_access.h"
#include "diagnosis/record_tests.h"
#include "disk/boot_sector.h"
#include "disk/chain_steps.h"
#include "disk/cluster_io.h"
#include "disk/cluster_match.h"
#include "disk/directory_lookup.h"
#include "disk/disk_repairs.h"
#include "disk/fat_image.h"
#include "disk/unzap_run.h"
#include "program/program.h"

namespace vornhelm {

namespace {


// Frees FatImage before the message, as the other failures after the chain is read do.
int HeaderPastChain(Program& p) {
  FreeFatImage(p);
  p.ui.MessageBox("End of file encountered while searching for end of header in unzap.");
  return kUnzapHeaderPastChain;
}

}  // namespace

// Any flag from CheckRecord other than BadCharData makes a record unsound.
bool RecordSound(Program& p, const uint8_t* record) {
  return (CheckRecord(p, record) & ~BadCharData) == 0;
}

int UnzapRun::Start(bool automatic) {
  // The automatic form refuses an output copy before opening the file; the manual form checks
  // after opening and answers kUnzapStopped.
  if (automatic && p.State(OutputCopy)) {
    p.ui.MessageBox("ERROR: separate output file not allowed when using unzap.");
    return kRepairOpenFailed;
  }
  if (OpenDataFileIfClosed(p) != 0) return kRepairOpenFailed;
  if (!automatic && p.State(OutputCopy)) {
    p.ui.MessageBox("ERROR: Separate output file not allowed when using unzap.");
    return kUnzapStopped;
  }
  LoadHeader(p, LoadMode::kRecheck);
  if (!p.State(HeaderValid)) {
    p.ui.MessageBox("Header invalid, operation aborted");
    return kRepairHeaderInvalid;
  }
  if (p.file.fileKind == kKindDbase2) {
    p.ui.MessageBox(automatic ? "ERROR: cannot unzap dBASE-II files." : "ERROR: Cannot unzap dBASE-II files.");
    return kUnzapDbase2;
  }
  const DbfHeader& h = p.file.workingHeader;
  if (automatic && h.recordCount != 0) {
    p.ui.MessageBox("ERROR: file not zapped!");
    return kUnzapNotZapped;
  }
  recordLength = h.recordLength;
  headerLength = h.headerLength;
  // Clears ExtendedAccess so the boot-sector read picks the access mode again.
  p.disk.modeFlags = 0;
  if ((p.Option(kOptRereadDisk) || p.disk.fatImage.empty()) && ReadBootSector(p) != 0)
    return kRepairBootUnusable;
  clusterSize = RepairClusterSize(p);
  if (LocateDirectoryEntry(p, p.shell.workingDirectory + p.shell.inputFileName) != 0) {
    if (!automatic) p.ui.MessageBox("ERROR: Cannot read FAT.");
    return kRepairOpenFailed;
  }
  firstCluster = p.disk.found.currentCluster;
  // headerLength / clusterSize steps reach the cluster holding byte headerLength, where the
  // records start: header 1000 with cluster 512 takes one step.
  const ChainPosition at = FollowChain(p, firstCluster, headerLength / clusterSize);
  // Fewer steps than asked, or a non-data cluster, means the header runs past the chain.
  if (at.steps != headerLength / clusterSize || !IsDataCluster(p, at.reached)) return HeaderPastChain(p);
  headerEndCluster = chainEnd = at.reached;
  chainClusters = at.steps + 1;
  // Linking clusters behind one that is not the last of the file would cut
  // its chain there and lose the rest: a table whose data still follows its
  // header is not zapped.
  if (FatGet(p, chainEnd) < p.disk.geometry.endOfChain) {
    FreeFatImage(p);
    p.ui.MessageBox("ERROR: file not zapped!");
    return kUnzapNotZapped;
  }
  cluster.assign(std::max(clusterSize, p.disk.geometry.ClusterBytes()), 0);
  if (ReadCluster(p, chainEnd, cluster) != 0) {
    FreeFatImage(p);
    return kRepairOpenFailed;
  }
  // d is the count of bytes after the header in this cluster: (1000 / 512 + 1) * 512 - 1000 = 24;
  // with records of 10 that is n = 2 whole records and phase 4.
  const uint32_t d = (headerLength / clusterSize + 1) * clusterSize - headerLength;
  uint32_t n = d / recordLength;
  phase = d % recordLength;
  recordPointer = headerLength % clusterSize;
  // An end mark right after the header is blanked so the first record is scanned; the changed
  // bytes go into headerEnd.
  if (cluster[recordPointer] == kEofMark) cluster[recordPointer] = ' ';
  for (; n > 0; --n, recordPointer += recordLength) {
    if (cluster[recordPointer] == kEofMark) {
      endMarkInHeaderCluster = true;
      break;
    }
    // Counting stops at the first unsound record.
    if (!RecordSound(p, &cluster[recordPointer])) break;
    ++restored;
  }
  // Only clusterSize bytes, the part Finish writes back.
  headerEnd.assign(cluster.begin(), cluster.begin() + clusterSize);
  return 0;
}

}  // namespace vornhelm
