/*
 * Implements a FAT12/FAT16 volume as a drive. Files and directories are found by walking 32-byte
 * directory entries, starting at the fixed root and following subdirectory cluster chains. Chains
 * are read and changed through the FAT. Reads of the FAT go through a one-sector cache of the
 * first copy, and SetNext updates every copy. Every write passes through WriteBytes, which drops
 * that cache and bumps a generation counter whenever it touches any FAT copy, so open files know
 * to rebuild their cached chains.
 */
#include "dos/fat_volume.h"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "dos/dos_path.h"
#include "dos/host_drive.h"
#include "fat/dir_entry.h"
#include "fat/fat_entry.h"
#include "fat/little_endian.h"
#include "fat/short_name.h"

namespace vornhelm {

namespace {

// Compared against the low six attribute bits of an entry to tell long-name slots from real
// entries.
constexpr uint8_t kLongNameAttributes = 0x0F;

using fat::Le16;
using fat::Le32;

bool IsLongName(const FatVolume::Entry& e) { return (e[11] & 0x3F) == kLongNameAttributes; }

}  // namespace

int OpenFatVolume(const std::string& hostPath, std::unique_ptr<Drive>& out, std::string& error,
                  bool readOnly) {
  std::unique_ptr<VolumeDevice> device;
  // A device that cannot be opened is reported as path not found, with the host's reason left in
  // error.
  if (!OpenHostDevice(hostPath, device, error, readOnly)) return kDosPathNotFound;
  return MountFatVolume(std::move(device), out, error);
}

int MountFatVolume(std::unique_ptr<VolumeDevice> device, std::unique_ptr<Drive>& out,
                   std::string& error) {
  // A 512-byte read is enough whatever the sector size, since ParseFatLayout needs only the first
  // 62 bytes.
  std::vector<uint8_t> boot(512);
  if (!device->ReadAt(0, boot)) {
    error = "not a FAT volume: cannot read its boot sector";
    return kDosReadFault;
  }
  FatLayout layout;
  if (!ParseFatLayout(boot, layout, error)) return kDosGeneralFailure;
  // Without its whole FATs and root directory no file of the volume can be
  // found: say so now rather than "file not found" later.
  if (layout.SectorOffset(layout.firstDataSector) > device->Size()) {
    error = "the volume cannot be read: the image ends inside its FATs or root directory";
    return kDosReadFault;
  }
  out = std::make_unique<FatVolume>(std::move(device), layout);
  return kDosOk;
}

FatVolume::FatVolume(std::unique_ptr<VolumeDevice> device, const FatLayout& layout)
    : device_(std::move(device)), layout_(layout) {}

// --- raw access ---

int FatVolume::ReadBytes(uint64_t at, std::span<uint8_t> buffer) {
  // Any device failure, including a range past the end, maps to sector not found.
  return device_->ReadAt(at, buffer) ? kDosOk : kDosSectorNotFound;
}

int FatVolume::WriteBytes(uint64_t at, std::span<const uint8_t> buffer) {
  const uint64_t fatStart = layout_.FatOffset(0);
  const uint64_t fatEnd = layout_.FatOffset(layout_.fatCount);
  // Any write overlapping the span from the first FAT copy's start to the last copy's end counts
  // as a FAT change, absolute sector writes included. The generation moves on so open files
  // rebuild their chains, and the FAT sector cache is dropped so Next re-reads it.
  if (at < fatEnd && at + buffer.size() > fatStart) {
    ++generation_;
    fatCacheSector_ = -1;
  }
  return device_->WriteAt(at, buffer) ? kDosOk : kDosWriteFault;
}

int FatVolume::ReadEntry(uint64_t at, Entry& entry) { return ReadBytes(at, entry); }
int FatVolume::WriteEntry(uint64_t at, const Entry& entry) { return WriteBytes(at, entry); }

int FatVolume::ReadSectors(uint32_t first, uint32_t count, std::span<uint8_t> buffer) {
  const uint64_t bytes = uint64_t{count} * layout_.bytesPerSector;
  // A buffer shorter than count sectors is refused; a longer one is used only for its first count
  // sectors.
  if (buffer.size() < bytes) return kDosInvalidFunction;
  return ReadBytes(layout_.SectorOffset(first), buffer.first(bytes));
}

int FatVolume::WriteSectors(uint32_t first, uint32_t count, std::span<const uint8_t> buffer) {
  const uint64_t bytes = uint64_t{count} * layout_.bytesPerSector;
  if (buffer.size() < bytes) return kDosInvalidFunction;
  return WriteBytes(layout_.SectorOffset(first), buffer.first(bytes));
}

void FatVolume::Reset() { device_->Flush(); }

// --- the FAT ---

int FatVolume::Next(uint32_t cluster, uint32_t& value) {
  value = 0;
  // Cluster numbers 0 and 1 are accepted here, so the reserved first entries can be read; only
  // numbers past the highest cluster fail.
  if (cluster > layout_.highestCluster) return kDosSectorNotFound;
  const uint64_t offset = FatEntryOffset(layout_.fatBits, cluster);
  uint8_t bytes[2];
  // The two bytes of an entry may lie in different sectors when an entry straddles a sector
  // boundary, so each byte is fetched separately and the cache is reloaded when its sector
  // differs.
  for (int i = 0; i < 2; ++i) {
    const uint64_t byte = offset + i;
    const int64_t sector = static_cast<int64_t>(byte / layout_.bytesPerSector);
    if (sector != fatCacheSector_) {
      fatCache_.resize(layout_.bytesPerSector);
      // Only the first FAT copy is read; SetNext writes the same value into every copy.
      if (!device_->ReadAt(layout_.FatOffset(0) + sector * layout_.bytesPerSector, fatCache_)) {
        // After a failed read the cache is marked empty, so a partly filled buffer is never served
        // later.
        fatCacheSector_ = -1;
        return kDosSectorNotFound;
      }
      fatCacheSector_ = sector;
    }
    bytes[i] = fatCache_[byte % layout_.bytesPerSector];
  }
  value = FatEntryInWord(static_cast<uint16_t>(Le16(bytes)), layout_.fatBits, cluster);
  return kDosOk;
}

int FatVolume::SetNext(uint32_t cluster, uint32_t value) {
  // Only data clusters 2 to highestCluster can be changed; the reserved entries 0 and 1 are never
  // written here.
  if (!layout_.IsDataCluster(cluster)) return kDosGeneralFailure;
  const FatCopies copies{layout_.FatOffset(0), uint64_t{layout_.sectorsPerFat} * layout_.bytesPerSector,
                         layout_.fatCount, layout_.fatBits};
  // For each copy, the new value is merged into the word read back from the device, so the other
  // bits sharing those two bytes are written back unchanged.
  for (uint64_t at : FatEntryPlaces(copies, cluster)) {
    uint8_t bytes[2];
    if (!device_->ReadAt(at, bytes)) return kDosSectorNotFound;
    const uint16_t word = FatWordWithEntry(static_cast<uint16_t>(Le16(bytes)), layout_.fatBits,
                                           cluster, static_cast<uint16_t>(value));
    bytes[0] = static_cast<uint8_t>(word);
    bytes[1] = static_cast<uint8_t>(word >> 8);
    if (int r = WriteBytes(at, bytes)) return r;
  }
  return kDosOk;
}

// Collects at most limit clusters starting at first; a first of 0 (an empty file) or a limit of 0
// gives an empty chain. The seen table, one flag per cluster number, catches a loop before a
// cluster repeats.
int FatVolume::Chain(uint32_t first, uint32_t limit, std::vector<uint32_t>& clusters) {
  clusters.clear();
  if (first == 0 || limit == 0) return kDosOk;
  std::vector<bool> seen(layout_.highestCluster + 1, false);
  uint32_t cluster = first;
  while (clusters.size() < limit) {
    // This check guards the starting cluster and any link the tests below let through.
    if (!layout_.IsDataCluster(cluster)) return kDosSectorNotFound;
    if (seen[cluster]) return kDosGeneralFailure;  // the chain loops
    seen[cluster] = true;
    clusters.push_back(cluster);
    uint32_t next = 0;
    if (int r = Next(cluster, next)) return r;
    // A link outside the volume (past the last cluster, or a reserved value)
    // ends the chain as a cut does: the clusters before it stay readable, as
    // other readers of the volume read them, and the disk repairs relink the rest.
    if (next >= layout_.endOfChain || LinksOutsideVolume(next)) break;
    // A link into a free cluster or a bad cluster is damage.
    if (next == 0 || next == layout_.badCluster) return kDosGeneralFailure;
    cluster = next;
  }
  return kDosOk;
}

int FatVolume::Allocate(bool zero, uint32_t& cluster) {
  cluster = 0;
  const uint32_t count = layout_.ClusterCount();
  for (uint32_t i = 0; i < count; ++i) {
    // Searches round-robin from allocateHint_, wrapping over the data clusters: with
    // highestCluster 501 and hint 500, the candidates are 500, 501, 2, 3 and so on.
    const uint32_t candidate = 2 + (allocateHint_ - 2 + i) % count;
    uint32_t value = 0;
    if (int r = Next(candidate, value)) return r;
    if (value != 0) continue;
    // Zeroing happens before the cluster is marked used, so a failed write leaves the cluster
    // free.
    if (zero) {
      std::vector<uint8_t> zeros(layout_.clusterBytes, 0);
      if (int r = WriteBytes(layout_.ClusterOffset(candidate), zeros)) return r;
    }
    // The new cluster is marked end-of-chain; linking it into a chain is left to the caller.
    if (int r = SetNext(candidate, EndOfChainMark())) return r;
    // The next search starts just past this cluster, wrapping to 2 after the highest.
    allocateHint_ = candidate + 1 > layout_.highestCluster ? 2 : candidate + 1;
    cluster = candidate;
    return kDosOk;
  }
  // A full volume is not an error: the result is success with cluster 0, which callers test for.
  return kDosOk;
}

int FatVolume::FreeChain(uint32_t first) {
  uint32_t cluster = first;
  // Freed clusters read 0, so a loop ends where it comes back.
  for (uint32_t steps = 0; steps < layout_.ClusterCount() && layout_.IsDataCluster(cluster); ++steps) {
    uint32_t next = 0;
    if (int r = Next(cluster, next)) return r;
    if (next == 0) break;
    // The link was read before this clear, so the walk can still follow it.
    if (int r = SetNext(cluster, 0)) return r;
    if (next >= layout_.endOfChain || next == layout_.badCluster) break;
    cluster = next;
  }
  return kDosOk;
}

int FatVolume::FreeSpace(DiskFree& free) {
  free = DiskFree{};
  // Counts every data cluster whose FAT value is 0; the total excludes the reserved entries 0 and
  // 1.
  for (uint32_t c = 2; c <= layout_.highestCluster; ++c) {
    uint32_t value = 0;
    if (int r = Next(c, value)) return r;
    if (value == 0) ++free.freeClusters;
  }
  free.totalClusters = layout_.ClusterCount();
  free.bytesPerSector = layout_.bytesPerSector;
  free.sectorsPerCluster = layout_.sectorsPerCluster;
  return kDosOk;
}

// --- directories ---

int FatVolume::Walk(uint32_t directory, const Visit& visit, uint64_t* freeSlot, bool* ended) {
  if (ended) *ended = false;
  std::vector<uint8_t> block;
  // Scans one block of 32-byte slots. Slots whose first byte is 0x00 or the deleted mark are
  // skipped, and the first such slot is reported through freeSlot; 0 there means none has been
  // found yet, since offset 0 is the boot sector. A 0x00 slot also ends the whole walk and sets
  // ended, and a visit returning true stops it at once.
  auto scan = [&](uint64_t base, uint32_t bytes, bool& stop) -> int {
    block.resize(bytes);
    if (int r = ReadBytes(base, block)) return r;
    for (size_t off = 0; off + 32 <= block.size(); off += 32) {
      Entry entry;
      std::copy_n(block.begin() + static_cast<ptrdiff_t>(off), 32, entry.begin());
      if (entry[0] == 0x00 || entry[0] == kDeletedEntryMark) {
        if (freeSlot && *freeSlot == 0) *freeSlot = base + off;
        if (entry[0] == 0x00) {
          if (ended) *ended = true;
          stop = true;
          return kDosOk;
        }
        continue;
      }
      // The visitor receives the slot's byte offset on the device, which callers keep as the
      // entry's address.
      if (visit(base + off, entry)) {
        stop = true;
        return kDosOk;
      }
    }
    return kDosOk;
  };
  bool stop = false;
  if (directory == 0) {
    // The last root sector may hold slots beyond the root's entry count.
    const uint32_t rootBytes = layout_.rootEntries * 32;
    for (uint32_t s = 0; s < layout_.rootSectors && !stop; ++s) {
      const uint64_t base = layout_.SectorOffset(layout_.firstRootSector + s);
      // With 100 root entries in 7 sectors of 512 bytes, the last sector is scanned only for 3200
      // − 6×512 = 128 bytes, which is 4 slots.
      const uint32_t bytes = std::min(layout_.bytesPerSector, rootBytes - s * layout_.bytesPerSector);
      if (int r = scan(base, bytes, stop)) return r;
    }
    return kDosOk;
  }
  std::vector<uint32_t> clusters;
  // A subdirectory's chain is taken whole; a damaged chain fails the walk.
  if (int r = Chain(directory, layout_.ClusterCount(), clusters)) return r;
  for (uint32_t cluster : clusters) {
    if (int r = scan(layout_.ClusterOffset(cluster), layout_.clusterBytes, stop)) return r;
    if (stop) break;
  }
  return kDosOk;
}

int FatVolume::FindIn(uint32_t directory, const std::string& name, uint64_t& at, Entry& found,
                      std::vector<uint64_t>* longNameSlots) {
  // at stays 0 when the name is absent, and callers test this instead of an error code.
  // Consecutive long-name slots are gathered as a run and handed back with the match; any other
  // entry resets the run.
  at = 0;
  std::vector<uint64_t> run;
  const int r = Walk(
      directory,
      [&](uint64_t where, const Entry& entry) {
        if (IsLongName(entry)) {
          run.push_back(where);
          return false;
        }
        // Volume labels and the "." and ".." entries never match, and names compare without regard
        // to case.
        if (!(entry[11] & kAttrVolume) && entry[0] != '.' &&
            EqualsNoCase(ShortNameText(entry.data()), name)) {
          at = where;
          found = entry;
          if (longNameSlots) *longNameSlots = run;
          return true;
        }
        run.clear();
        return false;
      },
      nullptr, nullptr);
  return r;
}

// Follows the first levels names of the path from the root, each of which must be a directory, and
// yields the cluster of the last one; levels 0 gives the root, 0.
int FatVolume::DirectoryOf(const DrivePath& path, size_t levels, uint32_t& directory) {
  directory = 0;
  for (size_t i = 0; i < levels; ++i) {
    uint64_t at = 0;
    Entry entry;
    if (int r = FindIn(directory, path[i], at, entry, nullptr)) return r;
    if (at == 0 || !(entry[11] & kAttrDirectory)) return kDosPathNotFound;
    directory = Le16(&entry[26]);
    // A directory entry naming cluster 0, cluster 1 or one past the volume fails rather than being
    // taken for the root.
    if (!layout_.IsDataCluster(directory)) return kDosSectorNotFound;
  }
  return kDosOk;
}

int FatVolume::List(const DrivePath& directory, std::vector<FoundFile>& entries) {
  uint32_t cluster = 0;
  if (int r = DirectoryOf(directory, directory.size(), cluster)) return r;
  return Walk(
      cluster,
      [&](uint64_t, const Entry& entry) {
        if (IsLongName(entry) || (entry[11] & kAttrVolume) || entry[0] == '.') return false;
        FoundFile file;
        file.name = ShortNameText(entry.data());
        file.attributes = entry[11];
        file.time = static_cast<uint16_t>(Le16(&entry[22]));
        file.date = static_cast<uint16_t>(Le16(&entry[24]));
        // Directories are listed with size 0 whatever their entry holds.
        file.size = (entry[11] & kAttrDirectory) ? 0 : Le32(&entry[28]);
        entries.push_back(std::move(file));
        return false;
      },
      nullptr, nullptr);
}

int FatVolume::Open(const DrivePath& file, OpenMode mode, std::unique_ptr<DriveFile>& out) {
  // An empty path names the root, which cannot be opened as a file.
  if (file.empty()) return kDosAccessDenied;
  uint32_t directory = 0;
  if (int r = DirectoryOf(file, file.size() - 1, directory)) return r;
  uint64_t at = 0;
  Entry entry;
  if (int r = FindIn(directory, file.back(), at, entry, nullptr)) return r;
  if (at == 0) return kDosFileNotFound;
  if (entry[11] & kAttrDirectory) return kDosAccessDenied;
  // Any mode other than read-write opens the file read-only; the read-only attribute refuses only
  // write access.
  const bool writable = mode == OpenMode::kReadWrite;
  if (writable && (entry[11] & kAttrReadOnly)) return kDosAccessDenied;
  // The file keeps only the entry's device offset and reads the entry again on each call.
  out = MakeFatFile(*this, at, writable);
  return kDosOk;
}

int FatVolume::NewSlot(uint32_t directory, uint64_t& at) {
  at = 0;
  // Reuses the first deleted or never-used slot. Otherwise a subdirectory gains a zeroed cluster
  // and its first slot is returned; the zeros matter because a 0x00 first byte is what ends later
  // walks.
  if (int r = Walk(directory, [](uint64_t, const Entry&) { return false; }, &at, nullptr)) return r;
  if (at != 0) return kDosOk;
  // The root cannot grow; DOS answers a full directory with "access denied".
  if (directory == 0) return kDosAccessDenied;
  std::vector<uint32_t> clusters;
  if (int r = Chain(directory, layout_.ClusterCount(), clusters)) return r;
  uint32_t added = 0;
  if (int r = Allocate(true, added)) return r;
  if (added == 0) return kDosAccessDenied;
  // DirectoryOf yields only data clusters, so the chain has at least one cluster to link from.
  if (int r = SetNext(clusters.back(), added)) return r;
  at = layout_.ClusterOffset(added);
  return kDosOk;
}

int FatVolume::Create(const DrivePath& file, std::unique_ptr<DriveFile>& out) {
  if (file.empty()) return kDosAccessDenied;
  std::array<uint8_t, 11> shortName{};
  // A name with no valid 8.3 form fails as path not found before anything is written.
  if (!MakeShortName(file.back(), shortName)) return kDosPathNotFound;
  uint32_t directory = 0;
  if (int r = DirectoryOf(file, file.size() - 1, directory)) return r;
  uint64_t at = 0;
  Entry entry{};
  if (int r = FindIn(directory, file.back(), at, entry, nullptr)) return r;
  uint16_t date = 0, time = 0;
  HostTimeToDos(static_cast<long>(std::time(nullptr)), date, time);
  // An existing file is truncated in place: its chain is freed, its first cluster and size are
  // cleared, archive is set and it is restamped, while it keeps its slot and name.
  if (at != 0) {
    // Directories, volume labels and read-only files cannot be overwritten.
    if (entry[kDirEntryAttributes] & (kAttrDirectory | kAttrVolume | kAttrReadOnly)) return kDosAccessDenied;
    if (int r = FreeChain(Le16(&entry[kDirEntryFirstCluster]))) return r;
    entry[kDirEntryAttributes] |= kAttrArchive;
    std::fill(entry.begin() + kDirEntryFirstCluster, entry.end(), 0);  // no cluster, size 0
    StampDirEntry(entry, date, time);
  } else {
    if (int r = NewSlot(directory, at)) return r;
    entry = NewDirEntry(shortName, kAttrArchive, 0, 0, date, time);
  }
  if (int r = WriteEntry(at, entry)) return r;
  out = MakeFatFile(*this, at, true);
  return kDosOk;
}

// As DOS makes one: the new directory's cluster, zeroed but for "." and
// "..", is linked in every FAT copy and written before the entry that names
// it, so that no entry ever names a cluster that is not yet a directory.
int FatVolume::CreateDirectory(const DrivePath& path) {
  if (path.empty()) return kDosAccessDenied;
  std::array<uint8_t, 11> shortName{};
  if (!MakeShortName(path.back(), shortName)) return kDosPathNotFound;
  uint32_t parent = 0;
  if (int r = DirectoryOf(path, path.size() - 1, parent)) return r;
  uint64_t at = 0;
  Entry existing{};
  if (int r = FindIn(parent, path.back(), at, existing, nullptr)) return r;
  // An existing entry of any kind with this name blocks the new directory.
  if (at != 0) return kDosFileExists;
  // The slot is found before the directory's cluster is allocated, since a new slot may itself
  // take a cluster from a full disk.
  if (int r = NewSlot(parent, at)) return r;
  uint32_t cluster = 0;
  if (int r = Allocate(false, cluster)) return r;
  if (cluster == 0) return kDosAccessDenied;  // the disk is full
  uint16_t date = 0, time = 0;
  HostTimeToDos(static_cast<long>(std::time(nullptr)), date, time);
  std::vector<uint8_t> first(layout_.clusterBytes);
  // The parent's cluster goes in as found, 0 when the parent is the root.
  FillNewDirectoryCluster(first, static_cast<uint16_t>(cluster), static_cast<uint16_t>(parent), date, time);
  int r = WriteBytes(layout_.ClusterOffset(cluster), first);
  if (r == kDosOk) r = WriteEntry(at, NewDirEntry(shortName, kAttrDirectory, static_cast<uint16_t>(cluster), 0, date, time));
  if (r != kDosOk) (void)FreeChain(cluster);  // the failure is what the caller hears of
  return r;
}

int FatVolume::Delete(const DrivePath& file) {
  if (file.empty()) return kDosAccessDenied;
  uint32_t directory = 0;
  if (int r = DirectoryOf(file, file.size() - 1, directory)) return r;
  uint64_t at = 0;
  Entry entry;
  std::vector<uint64_t> longName;
  if (int r = FindIn(directory, file.back(), at, entry, &longName)) return r;
  if (at == 0) return kDosFileNotFound;
  // Only files can be deleted; directories and read-only files are refused.
  if (entry[11] & (kAttrDirectory | kAttrReadOnly)) return kDosAccessDenied;
  if (int r = FreeChain(Le16(&entry[26]))) return r;
  // The long-name slots in front of the entry go with it.
  const uint8_t deleted[1] = {kDeletedEntryMark};
  for (uint64_t slot : longName)
    if (int r = WriteBytes(slot, deleted)) return r;
  // Only the first byte of each slot is written; the rest of the entry stays as it was.
  return WriteBytes(at, deleted);
}

int FatVolume::Rename(const DrivePath& from, const DrivePath& to) {
  if (from.empty() || to.empty()) return kDosAccessDenied;
  std::array<uint8_t, 11> shortName{};
  if (!MakeShortName(to.back(), shortName)) return kDosPathNotFound;
  uint32_t directory = 0;
  if (int r = DirectoryOf(from, from.size() - 1, directory)) return r;
  uint64_t at = 0, old = 0;
  Entry entry{}, oldEntry{};
  std::vector<uint64_t> longName;
  if (int r = FindIn(directory, from.back(), at, entry, &longName)) return r;
  if (at == 0) return kDosFileNotFound;
  if (entry[11] & (kAttrDirectory | kAttrReadOnly)) return kDosAccessDenied;
  if (int r = FindIn(directory, to.back(), old, oldEntry, nullptr)) return r;
  // A different file that already holds the new name is deleted first; renaming a file to its own
  // name, in any case, finds the same entry and keeps it.
  if (old != 0 && old != at) {
    if (int r = Delete(to)) return r;
  }
  // The old long name would name the file still; it goes, as DOS's rename drops it.
  const uint8_t deleted[1] = {kDeletedEntryMark};
  for (uint64_t slot : longName)
    if (int r = WriteBytes(slot, deleted)) return r;
  // Only the first 11 bytes, the short name, change; attributes, first cluster, size and times are
  // kept.
  std::copy(shortName.begin(), shortName.end(), entry.begin());
  return WriteEntry(at, entry);
}

}  // namespace vornhelm
