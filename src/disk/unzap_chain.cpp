// The chain unzap grows: free clusters around it, the phase arithmetic of a
// taken cluster, and the finish that makes the growth permanent.
#include <algorithm>
#include <span>

#include "dbf/data_file_access.h"
#include "disk/cluster_io.h"
#include "disk/directory_lookup.h"
#include "disk/fat_image.h"
#include "fat/fat_entry.h"
#include "disk/unzap_run.h"
#include "program/program.h"

namespace vornhelm {

namespace {


void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void UnzapRun::CountTaken(bool check) {
  if (phase + clusterSize < recordLength) {  // the whole cluster lies inside one record
    phase += clusterSize;
    recordPointer = 0;
    return;
  }
  // The incomplete record ends here; with no incomplete record the first
  // record begins the cluster and is counted with the others.
  recordPointer = 0;
  if (phase > 0) {
    ++restored;
    recordPointer = recordLength - phase;
  }
  const uint32_t rest = clusterSize - recordPointer;
  uint32_t n = rest / recordLength;
  phase = rest % recordLength;
  for (; n > 0; --n, recordPointer += recordLength) {
    if (cluster[recordPointer] == kEofMark) break;
    if (check && !RecordSound(p, &cluster[recordPointer])) break;
    ++restored;
  }
}

bool UnzapRun::AtEndMark() const {
  return recordPointer < clusterSize && cluster[recordPointer] == kEofMark;
}

void UnzapRun::Take(uint32_t candidate) {
  FatSet(p, chainEnd, static_cast<uint16_t>(candidate));
  FatSet(p, candidate, FatEndOfChainMark(p.disk.geometry.fatBits));
  chainEnd = candidate;
  ++chainClusters;
}

uint32_t UnzapRun::NextFree(uint32_t from) const {
  const uint32_t highest = p.disk.geometry.highestCluster;
  uint32_t k = from;
  for (uint32_t steps = 0; steps < highest; ++steps) {
    k = k >= highest ? 2 : k + 1;
    if (k == chainEnd) break;
    if (FatGet(p, k) == 0) return k;
  }
  return chainEnd;
}

uint32_t UnzapRun::PreviousFree(uint32_t from) const {
  const uint32_t highest = p.disk.geometry.highestCluster;
  uint32_t k = from;
  for (uint32_t steps = 0; steps < highest; ++steps) {
    k = k <= 2 ? highest : k - 1;
    if (k == chainEnd) break;
    if (FatGet(p, k) == 0) return k;
  }
  return chainEnd;
}

int UnzapRun::Finish() {
  p.ui.StatusLine("Disk FAT being updated");
  CloseDataFile(p);
  p.dos.DiskReset();
  if (int r = WriteCluster(p, headerEndCluster, headerEnd)) return r;
  std::span<uint8_t> first(cluster);
  if (int r = ReadCluster(p, firstCluster, first)) return r;
  Put32(&first[4], restored);
  if (int r = WriteCluster(p, firstCluster, first)) return r;
  // The size ends with the end-of-file mark, but never past the chain.
  const uint64_t size = std::min<uint64_t>(uint64_t{restored} * recordLength + headerLength + 1,
                                           std::min<uint64_t>(uint64_t{chainClusters} * clusterSize,
                                                              0xFFFFFFFFu));
  Put32(&p.disk.found.entry[28], static_cast<uint32_t>(size));
  if (int r = WriteBackDirectoryEntry(p)) return r;
  return WriteFat(p);
}

}  // namespace vornhelm
