/*
 * Checks a FAT disk's structure and writes nothing to the disk. DiskDiagnosis wraps CheckDisk with
 * the status line and the report window. CheckDisk reads the boot sector, then walks the tree from
 * the root with Walker. Walker overwrites each cluster it reaches with kReached in FatImage: a
 * chain that meets an already-marked cluster is a cross-link, and a chain whose length disagrees
 * with the entry's size is a size error. ScanLostClusters then groups the still-linked clusters
 * that no walk marked into lost chains. NameCrossLinkOwner rereads the FAT to name the other owner
 * of a shared cluster. Lines and findings collect in p.disk, and FatImage is freed on every path
 * past the boot sector.
 */
#include "disk/disk_diagnosis.h"

#include <cstdio>
#include <vector>

#include "program/program.h"
#include "disk/boot_sector.h"
#include "disk/cluster_owner.h"
#include "disk/directory_walk.h"
#include "disk/disk_report.h"
#include "disk/disk_results.h"
#include "disk/fat_image.h"
#include "disk/sector_io.h"
#include "fat/short_name.h"

namespace vornhelm {

namespace {

// The DamageFlags bits this check owns. They are cleared at the start and on give-up so an earlier
// run's findings do not linger, while other bits such as BadVersion are kept.
constexpr uint32_t kDiskDamageBits = 0x0F000000;
// Data clusters start at 2, so a link to a data cluster never holds 1.
constexpr uint16_t kReached = 1;  // the walk's mark in FatImage

// Formats one unsigned value into a 96-byte buffer; longer output is cut short by snprintf.
std::string Format(const char* format, unsigned long value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Lines past kMaxReportLines are dropped without notice.
void AddLine(Program& p, std::string line) {
  if (p.disk.reportLines.size() < kMaxReportLines) p.disk.reportLines.push_back(std::move(line));
}

size_t LineCount(const Program& p) { return p.disk.reportLines.size(); }

// The record's third field is always 0. `cluster` is the cluster where the fault shows, except for
// lost chains, which store their cluster count there.
void AddItem(Program& p, std::string text, uint16_t first, uint16_t cluster, uint16_t kind) {
  p.disk.findings.push_back({std::move(text), DiskFinding{first, cluster, 0, kind}});
}

// Each file finding takes two report lines: the heading, then the path indented three spaces.
void AddFileLines(Program& p, std::string head, const std::string& path) {
  AddLine(p, std::move(head));
  AddLine(p, "   " + path + " \n ");
}

// `walked` is indexed by cluster number and sized highestCluster + 1, so every cluster from 2 to
// highestCluster has a slot.
struct Walker {
  Program& p;
  uint32_t clusterSize;
  std::vector<bool> walked;  // directories entered, against loops in a damaged tree

  // Returns the first nonzero code from any depth, which ends the whole walk.
  int Directory(uint32_t first, const std::string& path, int depth) {
    const DiskGeometry& g = p.disk.geometry;
    std::vector<uint8_t> sector(g.bytesPerSector);
    for (uint64_t s : DirectorySectors(p, first)) {
      if (DiskReadSectors(p, s, 1, sector) != kDosOk) {
        p.dos.ConsoleWrite("Error reading disk directory\n");
        return kDirectoryUnreadable;
      }
      for (size_t off = 0; off + 32 <= sector.size(); off += 32) {
        const uint8_t* e = &sector[off];
        // A 0x00 first byte ends only this sector's scan; the next sector of the directory is
        // still read.
        if (e[0] == 0x00) break;
        // Skips deleted entries, the dot entries, and entries with the volume-label bit. Long-name
        // entries carry that bit too, so they are skipped as well.
        if (e[0] == kDeletedEntryMark || e[0] == 0x2E || (e[11] & 0x08)) continue;
        std::string entryPath = path;
        entryPath += ShortNameText(e);
        const bool directory = (e[11] & 0x10) != 0;
        // Only the 16-bit first cluster at bytes 26 to 27 is read.
        const uint16_t cluster = static_cast<uint16_t>(e[26] | (e[27] << 8));
        if (directory) {
          // A subdirectory is entered only if its cluster is in range, not yet entered, and under
          // the depth limit. Otherwise its chain is still marked below.
          if (cluster >= 2 && cluster <= g.highestCluster && !walked[cluster] &&
              depth < kMaxDirectoryDepth) {
            walked[cluster] = true;
            if (int r = Directory(cluster, entryPath + "\\", depth + 1)) return r;
          }
          if (DiskReadSectors(p, s, 1, sector) != kDosOk) {
            p.ui.MessageBox("Error reading disk directory.");
            return kDirectoryRereadFailed;
          }
        }
        // This runs after the subdirectory's walk. DirectorySectors follows the FAT, so marking
        // the directory's chain first would cut its sector list short. Entries whose first cluster
        // is 0 have no chain and are not marked.
        if (cluster != 0) Chain(e, cluster, directory, entryPath);
      }
    }
    return 0;
  }

  // `count` starts at the clusters the size needs, rounded up; for example, 2000 bytes with
  // 512-byte clusters gives 3 + 1 = 4. Each step subtracts one, so a nonzero result means the
  // chain and the size disagree.
  void Chain(const uint8_t* e, uint16_t first, bool directory, const std::string& path) {
    const DiskGeometry& g = p.disk.geometry;
    const uint32_t size = e[28] | (e[29] << 8) | (e[30] << 16) | (uint32_t{e[31]} << 24);
    int64_t count = size / clusterSize + (size % clusterSize ? 1 : 0);
    uint32_t k = first;
    uint16_t v = FatGet(p, k);
    bool crossLink = false;
    // Every step marks a cluster, so a chain ends within the FAT's length.
    for (uint32_t steps = 0; steps <= g.highestCluster + 1; ++steps) {
      // A free value ends the chain without counting cluster k.
      if (v == 0) break;
      // k was marked by an earlier chain, or earlier in this one, so the cross-link is reported
      // against the chain reached second.
      if (v == kReached) {
        AddFileLines(p, Format(" Cross-link detected at cluster %x in file \n", k), path);
        // Items are only added while the report is under 20 lines; the two lines above are still
        // added.
        if (LineCount(p) < 20) AddItem(p, path, first, static_cast<uint16_t>(k), kFindingCrossLink);
        p.DamageFlags |= DiskCrossLink;
        crossLink = true;
        break;
      }
      --count;
      FatSet(p, k, kReached);
      k = v;
      if (k >= g.endOfChain) break;
      v = FatGet(p, k);
    }
    // Directories store size 0, so their count goes negative and is never reported. After a
    // cross-link no size error is added.
    if (!crossLink && count != 0 && !directory) {
      AddFileLines(p, " File size error found in file \n", path);
      if (LineCount(p) < 20) AddItem(p, path, first, static_cast<uint16_t>(k), kFindingSizeError);
      p.DamageFlags |= DiskSizeError;
    }
  }
};

// Items are added while the report has at most 20 lines, so that line itself still gets one.
void ReportLostGroup(Program& p, uint32_t first, uint32_t count) {
  AddLine(p, Format(" %lu Lost clusters found starting at cluster ", count) +
                 Format("%lx\n", first));
  p.DamageFlags |= DiskLostClusters;
  if (LineCount(p) <= 20)
    AddItem(p, "", static_cast<uint16_t>(first), static_cast<uint16_t>(count), kFindingLostChain);
}

// Groups the clusters that no walk reached into chains; returns the last
// group, still to be reported, or a count of 0 when the scan hit the limit.
void ScanLostClusters(Program& p, uint32_t& pendingFirst, uint32_t& pendingCount) {
  const DiskGeometry& g = p.disk.geometry;
  pendingFirst = pendingCount = 0;
  uint32_t previousValue = 0;
  // In cluster order, a cluster joins the open group only if the previous cluster links to it. For
  // example, 0x30→0x31→0x32 forms one group of 3, while 0x40→0x35 forms two groups, because 0x35
  // is scanned first.
  for (uint32_t c = 2; c <= g.highestCluster; ++c) {
    const uint16_t v = FatGet(p, c);
    // Free, marked and bad clusters are not lost.
    if (v == 0 || v == kReached || v == g.badCluster) continue;
    if (pendingCount > 0 && c == previousValue) {
      ++pendingCount;
      previousValue = v;
      continue;
    }
    if (pendingCount > 0) {
      ReportLostGroup(p, pendingFirst, pendingCount);
      // Once over 20 lines, a note is added and the pending count is zeroed, so CheckDisk adds no
      // last group.
      if (LineCount(p) > 20) {
        AddLine(p, " Other errors may also exist\n");
        pendingCount = 0;
        return;
      }
    }
    pendingFirst = c;
    pendingCount = 1;
    previousValue = v;
  }
}

// Names the file that owns the first cross-linked cluster that has an owner.
void NameCrossLinkOwner(Program& p) {
  // This has to come after ScanLostClusters, which needs the marks.
  if (ReadFat(p) != 0) return;  // the marks must go before the owner search
  for (size_t i = 0; i < p.disk.findings.size(); ++i) {
    const auto& record = p.disk.findings[i].record;
    if (!record || record->kind != kFindingCrossLink) continue;
    const uint16_t shared = record->cluster;
    std::string path;
    const uint16_t owner = FindClusterOwner(p, shared, path);
    if (owner == 0) continue;
    AddFileLines(p, Format(" Cross-link detected at cluster %x in file \n", shared), path);
    AddItem(p, path, owner, shared, kFindingCrossLink);
    return;
  }
}

}  // namespace

// Each call starts with its own empty `walked` table.
int DirectoryWalk(Program& p, uint32_t firstCluster, const std::string& path) {
  const DiskGeometry& g = p.disk.geometry;
  // The cluster size as DOS reports it; a 64 KB cluster does not fit its
  // 16-bit form, so the geometry stands in for it then.
  const uint32_t clusterSize = p.shell.clusterSize != 0 ? p.shell.clusterSize : g.ClusterBytes();
  Walker walker{p, clusterSize, std::vector<bool>(g.highestCluster + 1, false)};
  return walker.Directory(firstCluster, path, 0);
}

int CheckDisk(Program& p) {
  p.DamageFlags &= ~kDiskDamageBits;
  // With no usable boot sector, DiskClean is set, so no repair is offered.
  if (ReadBootSector(p) != 0) {
    p.SetState(DiskClean);
    return kDiskCheckUnusable;
  }
  p.ClearState(DiskClean);
  p.disk.reportLines.clear();
  p.disk.findings.clear();

  if (int r = DirectoryWalk(p, 0, p.shell.rootPath)) {
    // With the walk incomplete every unwalked file would look lost: give up.
    p.disk.reportLines.clear();
    p.disk.findings.clear();
    p.DamageFlags &= ~kDiskDamageBits;
    p.SetState(DiskClean);
    FreeFatImage(p);
    return r;
  }
  uint32_t pendingFirst = 0, pendingCount = 0;
  ScanLostClusters(p, pendingFirst, pendingCount);
  // The owner's lines are added before the last lost group's line.
  if (p.Damage(DiskCrossLink)) NameCrossLinkOwner(p);
  if (pendingCount > 0) ReportLostGroup(p, pendingFirst, pendingCount);

  // RepairCode is left as it was when nothing was found.
  if (p.disk.reportLines.empty()) p.SetState(DiskClean);
  else p.RepairCode = p.Damage(DiskCrossLink) ? kRepairUncrossLink : kRepairExternal;
  FreeFatImage(p);
  return 0;
}

int DiskDiagnosis(Program& p) {
  p.ui.ClearBottomRow();
  p.ui.StatusLine("Checking disk for FAT damage & lost clusters");
  p.ui.Busy(true);
  const int checked = CheckDisk(p);
  p.ui.Busy(false);
  if (checked == kDiskCheckUnusable) return kDiskCheckUnusable;
  if (checked != 0) return 0;  // a directory could not be read: nothing is offered
  const bool found = !p.disk.reportLines.empty();
  const std::vector<std::string> rows = DiskReportRows(p.disk.reportLines, p.Damage(DiskCrossLink));
  const bool yes = ShowDiskReport(p, rows);
  // The result is 1 only when errors were shown and the answer was yes.
  return found && yes ? 1 : 0;
}

}  // namespace vornhelm
