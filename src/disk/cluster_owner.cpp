/*
 * Searches the directory tree depth first from the root for the file whose FAT chain contains a
 * target cluster. OwnerSearch carries the target, a table of directory clusters already entered,
 * and a stop flag. A read error or a match sets that flag, and it unwinds every level of the
 * recursion.
 */
#include "disk/cluster_owner.h"

#include <vector>

#include "program/program.h"
#include "disk/directory_walk.h"
#include "disk/fat_image.h"
#include "disk/sector_io.h"
#include "fat/short_name.h"

namespace vornhelm {

namespace {

constexpr uint8_t kDirectoryOnly = 0x10;

struct OwnerSearch {
  Program& p;
  uint32_t target;
  std::vector<bool> walked;  // directories entered, against loops in a damaged tree
  bool stop = false;
  uint16_t owner = 0;
  std::string ownerPath;

  void Directory(uint32_t first, const std::string& path, int depth) {
    const DiskGeometry& g = p.disk.geometry;
    std::vector<uint8_t> sector(g.bytesPerSector);
    for (uint64_t s : DirectorySectors(p, first)) {
      if (DiskReadSectors(p, s, 1, sector) != kDosOk) {
        p.dos.ConsoleWrite("Error reading disk directory\n");
        stop = true;
        return;
      }
      for (size_t off = 0; off + 32 <= sector.size() && !stop; off += 32) {
        const uint8_t* e = &sector[off];
        if (e[0] == 0x00) break;
        // Deleted entries and dot entries are skipped, so a directory and its parent are never
        // entered again through them.
        if (e[0] == kDeletedEntryMark || e[0] == 0x2E) continue;
        const uint16_t cluster = static_cast<uint16_t>(e[26] | (e[27] << 8));
        std::string entryPath = path;
        entryPath += ShortNameText(e);
        // Only an attribute byte of exactly 0x10 counts as a directory. The walked table and
        // kMaxDirectoryDepth keep a damaged tree from recursing forever.
        if (e[11] == kDirectoryOnly && cluster >= 2 && cluster <= g.highestCluster &&
            !walked[cluster] && depth < kMaxDirectoryDepth) {
          walked[cluster] = true;
          Directory(cluster, entryPath + "\\", depth + 1);
          if (stop) return;
          // The recursion reused `sector`, so this sector is read again before its remaining
          // entries are scanned.
          if (DiskReadSectors(p, s, 1, sector) != kDosOk) {
            p.ui.MessageBox("Error reading disk directory.");
            stop = true;
            return;
          }
        }
        uint32_t k = cluster;
        // The step bound ends a chain that loops. A directory's own chain is tested here too, so a
        // directory can be the owner.
        for (uint32_t steps = 0; k != 0 && k < g.endOfChain && steps <= g.highestCluster; ++steps) {
          if (k == target) {
            owner = cluster;
            ownerPath = entryPath;
            stop = true;
            return;
          }
          k = FatGet(p, k);
        }
      }
      if (stop) return;
    }
  }
};

}  // namespace

uint16_t FindClusterOwner(Program& p, uint32_t target, std::string& path) {
  OwnerSearch search{p, target, std::vector<bool>(p.disk.geometry.highestCluster + 1, false)};
  search.Directory(0, p.shell.rootPath, 0);
  if (search.owner != 0) path = search.ownerPath;
  return search.owner;
}

}  // namespace vornhelm
