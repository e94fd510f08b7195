// External repair from lost clusters: the lost chains that continue the
// table are linked into its own chain at the break, in place, and the old
// continuation of the chain is attached behind them.
#include <cstdio>
#include <span>

#include "dbf/data_file_access.h"
#include "disk/chain_steps.h"
#include "disk/cluster_io.h"
#include "disk/cluster_match.h"
#include "disk/directory_lookup.h"
#include "disk/external_repair_run.h"
#include "disk/fat_image.h"
#include "fat/fat_entry.h"
#include "program/program.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

std::string Hex(const char* format, uint32_t value) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
  return text;
}

// Links one lost chain behind the link cluster; true when it ended in an
// end-of-chain mark, which ends the taking.
bool LinkChain(ExternalRepairRun& run, const DiskFinding& chain) {
  Program& p = run.p;
  p.ui.StatusLine(Hex("adding cluster chain %x", chain.firstCluster));
  FatSet(p, run.linkCluster, chain.firstCluster);
  const ChainPosition at = FollowChain(p, chain.firstCluster, chain.cluster);
  run.linkCluster = at.last;
  if (at.reached >= p.disk.geometry.endOfChain) return true;
  run.Advance(uint64_t{at.steps} * run.clusterSize);
  return false;
}

// Takes the lost chains that match, in the order of the findings.
void LinkMatchingChains(ExternalRepairRun& run) {
  Program& p = run.p;
  const std::span<uint8_t> buffer = std::span<uint8_t>(run.cluster);
  for (const DiskFindingItem& item : std::vector<DiskFindingItem>(p.disk.findings)) {
    if (!item.record || item.record->kind != kFindingLostChain) continue;
    const DiskFinding& chain = *item.record;
    // A cluster the FAT no longer leaves lost (the chain was taken already,
    // or is the table's own) is not joined again.
    if (!IsDataCluster(p, chain.firstCluster) || chain.firstCluster == run.linkCluster) continue;
    if (ReadClusterQuiet(p, chain.firstCluster, buffer) != 0) continue;
    if (!ClusterContinuesRecords(p, buffer.first(run.clusterSize), run.phase)) continue;
    if (LinkChain(run, chain)) break;
  }
}

// Attaches the old continuation behind the last cluster when the walk did
// not pass it, and ends the chain; returns the number of its clusters.
uint32_t CloseChain(ExternalRepairRun& run, uint32_t first) {
  Program& p = run.p;
  ChainEnd end = WalkToChainEnd(p, first, run.oldContinuation);
  if (!end.meets && IsDataCluster(p, run.oldContinuation)) {
    FatSet(p, end.last, static_cast<uint16_t>(run.oldContinuation));
    end = WalkToChainEnd(p, first, run.oldContinuation);
  }
  // A chain that runs into a free cluster or back into itself ends here.
  const uint16_t last = FatGet(p, end.last);
  if (last == 0 || end.looped || (last < p.disk.geometry.endOfChain && !IsDataCluster(p, last)))
    FatSet(p, end.last, FatEndOfChainMark(p.disk.geometry.fatBits));
  return end.count;
}

void SetEntrySize(Program& p, uint32_t size) {
  std::array<uint8_t, 32>& e = p.disk.found.entry;
  for (int i = 0; i < 4; ++i) e[28 + i] = static_cast<uint8_t>(size >> (8 * i));
}

}  // namespace

void JoinLostClusters(ExternalRepairRun& run) {
  Program& p = run.p;
  CloseDataFile(p);
  p.dos.DiskReset();
  p.ClearState(OutputCopy);
  if (OpenDataFile(p) != 0) return;
  const uint32_t sizeBefore = p.file.fileSize;
  run.ShowIntroduction();
  if (p.ui.Confirm(msg::kJoinLostClustersQuestion, 16, kCentred, kConfirmYes) != kConfirmYes) return;
  LinkMatchingChains(run);
  const uint32_t clusters = CloseChain(run, p.disk.found.currentCluster);
  const uint32_t sizeAfter = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{clusters} * run.clusterSize, 0xFFFFFFFFu));
  SetEntrySize(p, sizeAfter);
  const std::string recovered = RecoveryLine(p, sizeBefore, sizeAfter);
  CloseDataFile(p);
  if (WriteBackDirectoryEntry(p) != 0) return;
  p.ui.StatusLine("Disk FAT and directory being updated. Please wait..");
  const int written = WriteFat(p);
  p.ui.StatusLine("");
  p.ClearState(DiskChecked);
  if (written != 0) return;
  p.ui.DiscardInput();
  p.ui.MessageBox("External repair complete. Press any key to resume operations.\n" + recovered);
}

}  // namespace vornhelm
