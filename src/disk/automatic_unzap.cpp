// Automatic unzap: every free cluster after the table's last one that
// continues its record pattern is taken, up to the cluster that holds the
// end-of-file mark.
#include <cstdio>
#include <span>

#include "dbf/data_file_access.h"
#include "disk/cluster_io.h"
#include "disk/cluster_match.h"
#include "disk/disk_repairs.h"
#include "disk/fat_image.h"
#include "disk/unzap_run.h"
#include "program/program.h"

namespace vornhelm {

namespace {

std::string Formatted(const char* format, unsigned long value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The free-cluster walk; true when it stopped at an end-of-file mark.
bool TakeMatchingClusters(UnzapRun& run) {
  Program& p = run.p;
  const std::span<uint8_t> data = std::span<uint8_t>(run.cluster).first(run.clusterSize);
  uint32_t candidate = run.chainEnd;
  for (;;) {
    candidate = run.NextFree(candidate);
    if (candidate == run.chainEnd) return false;
    if (ReadClusterQuiet(p, candidate, run.cluster) != 0 ||
        !ClusterContinuesRecords(p, data, run.phase)) {
      p.ui.StatusLine(Formatted("Searching Cluster %lu", candidate));
      continue;
    }
    p.ui.StatusLine(Formatted("Adding Cluster %lu ", candidate));
    run.Take(candidate);
    run.CountTaken(false);
    if (run.AtEndMark()) return true;
  }
}

}  // namespace

int AutomaticUnzap(Program& p) {
  UnzapRun run{p};
  if (int r = run.Start(true)) return r;
  const bool endFound = run.endMarkInHeaderCluster || TakeMatchingClusters(run);
  p.ui.MessageBox(Formatted(endFound ? " %lu records recovered " : "End of file mark not found. %lu records recovered",
                            run.restored));
  const int finished = run.Finish();
  FreeFatImage(p);
  p.ui.StatusLine("");
  if (finished == 0) p.ui.MessageBox("Updating complete.  Press any key to resume operations.");
  OpenDataFileIfClosed(p);
  p.ClearState(ViewerFrozen);
  p.ui.RefreshInformationPanel();
  return 0;
}

}  // namespace vornhelm
