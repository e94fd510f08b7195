/*
 * Resolves a path one element at a time: the first name in the root directory's sectors, and each
 * later name in the cluster chain of the entry found before it. Match copies the matching 32-byte
 * entry into p.disk.found, with its sector or cluster and its offset. WriteBackDirectoryEntry
 * later uses that copy to put a changed entry back, and EntryInRoot tells which kind of location
 * it holds. Every failure goes through Fail, which frees the FAT image.
 */
#include "disk/directory_lookup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "program/program.h"
#include "disk/cluster_io.h"
#include "disk/disk_results.h"
#include "disk/fat_image.h"
#include "disk/sector_io.h"
#include "fat/short_name.h"

namespace vornhelm {

namespace {

std::vector<std::string> Elements(std::string_view path) {
  // A drive prefix such as "A:" is dropped. Empty elements from leading or doubled separators are
  // skipped, so "A:\\ONE\\\\TWO" gives ONE and TWO.
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  std::vector<std::string> elements;
  std::string current;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) elements.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) elements.push_back(std::move(current));
  return elements;
}

// Looks for `name` among the entries of `block`; records a match.
bool Match(Program& p, std::span<const uint8_t> block, const std::string& name,
           uint32_t location) {
  for (size_t off = 0; off + 32 <= block.size(); off += 32) {
    if (!SameDirectoryName(&block[off], name)) continue;
    FoundEntry& f = p.disk.found;
    std::copy_n(block.begin() + static_cast<ptrdiff_t>(off), 32, f.entry.begin());
    f.location = location;
    f.offset = static_cast<uint32_t>(off);
    // The entry's first cluster, from bytes 26 and 27 with the low byte first; the next path
    // element is searched from it.
    f.currentCluster = static_cast<uint16_t>(f.entry[26] | (f.entry[27] << 8));
    return true;
  }
  return false;
}

int Fail(Program& p, int result) {
  FreeFatImage(p);
  p.ui.MessageBox(result == kDirectoryUnreadable ? "Error reading disk directory."
                                                 : "ERROR: cannot locate file path in unzap.");
  return result;
}

}  // namespace

int LocateDirectoryEntry(Program& p, std::string_view path) {
  const DiskGeometry& g = p.disk.geometry;
  const std::vector<std::string> elements = Elements(path);
  if (elements.empty()) return Fail(p, kPathNotLocated);
  // This flag decides whether WriteBackDirectoryEntry treats found.location as a sector number or
  // a cluster number.
  if (elements.size() == 1) p.disk.modeFlags |= EntryInRoot;
  else p.disk.modeFlags &= static_cast<uint16_t>(~EntryInRoot);

  std::string name = DirectoryName(elements[0]);
  bool matched = false;
  for (uint32_t s = 0; s < g.rootDirectorySectors && !matched; ++s) {
    std::span<uint8_t> sector = DiskBufferFor(p, g.bytesPerSector).first(g.bytesPerSector);
    if (DiskReadSectors(p, uint64_t{g.firstRootSector} + s, 1, sector) != kDosOk)
      return Fail(p, kDirectoryUnreadable);
    matched = Match(p, sector, name, g.firstRootSector + s);
  }
  if (!matched) return Fail(p, kPathNotLocated);

  for (size_t i = 1; i < elements.size(); ++i) {
    name = DirectoryName(elements[i]);
    uint32_t cluster = p.disk.found.currentCluster;
    matched = false;
    // A directory chain cannot hold more clusters than the disk has.
    for (uint32_t steps = 0; !matched; ++steps) {
      // A cluster below 2 or past the disk means the entry found before has no directory data to
      // search. The step bound also ends a chain that loops.
      if (cluster < 2 || cluster > g.highestCluster || steps >= g.highestCluster)
        return Fail(p, kPathNotLocated);
      std::span<uint8_t> block = DiskBufferFor(p, g.ClusterBytes()).first(g.ClusterBytes());
      if (ReadClusterQuiet(p, cluster, block) != 0) return Fail(p, kDirectoryUnreadable);
      matched = Match(p, block, name, cluster);
      if (matched) break;
      const uint16_t next = FatGet(p, cluster);
      // Values from endOfChain up end the chain. Any other out-of-range value is caught by the
      // range check on the next pass.
      if (next >= g.endOfChain) return Fail(p, kPathNotLocated);
      cluster = next;
    }
  }
  return 0;
}

int WriteBackDirectoryEntry(Program& p) {
  const DiskGeometry& g = p.disk.geometry;
  const FoundEntry& f = p.disk.found;
  if (p.disk.modeFlags & EntryInRoot) {
    std::span<uint8_t> sector = DiskBufferFor(p, g.bytesPerSector).first(g.bytesPerSector);
    // The whole sector is read first, so the other entries in it are written back unchanged.
    if (DiskReadSectors(p, f.location, 1, sector) != kDosOk) {
      p.ui.MessageBox("Error reading disk.");
      return kClusterIoFailed;
    }
    if (f.offset + 32 > sector.size()) return kClusterIoFailed;
    std::copy(f.entry.begin(), f.entry.end(), sector.begin() + f.offset);
    if (DiskWriteSectors(p, f.location, 1, sector) != kDosOk) {
      p.ui.MessageBox("Error writing disk.");
      return kClusterIoFailed;
    }
    return 0;
  }
  std::span<uint8_t> block = DiskBufferFor(p, g.ClusterBytes()).first(g.ClusterBytes());
  // Otherwise location is the directory cluster; ReadCluster and WriteCluster show their own
  // messages on failure.
  if (int r = ReadCluster(p, f.location, block)) return r;
  if (f.offset + 32 > block.size()) return kClusterIoFailed;
  std::copy(f.entry.begin(), f.entry.end(), block.begin() + f.offset);
  return WriteCluster(p, f.location, block);
}

}  // namespace vornhelm
