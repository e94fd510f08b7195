#pragma once
// A drive over a FAT12/FAT16 volume (an image file or a block device): our own
// file system code serves the file services, and the absolute sector services
// read and write the volume itself. Every write reaches the device at once, so
// both kinds of service always see the same bytes. A damaged volume makes the
// failing call return a hardware-like error; every chain walk is bounded by
// the number of clusters.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "dos/drive.h"
#include "dos/fat_device.h"
#include "dos/fat_layout.h"
#include "fat/fat_entry.h"

namespace vornhelm {

// Mounts the FAT12/FAT16 volume in a host image file or block device,
// read-only when `readOnly`. Returns kDosOk, or an error code with a reason
// in `error` (the reason alone: the caller names the path).
int OpenFatVolume(const std::string& hostPath, std::unique_ptr<Drive>& out, std::string& error,
                  bool readOnly = false);
// The same over a device already open (an image in memory, say).
int MountFatVolume(std::unique_ptr<VolumeDevice> device, std::unique_ptr<Drive>& out,
                   std::string& error);

class FatVolume : public Drive {
 public:
  FatVolume(std::unique_ptr<VolumeDevice> device, const FatLayout& layout);

  int List(const DrivePath& directory, std::vector<FoundFile>& entries) override;
  int Open(const DrivePath& file, OpenMode mode, std::unique_ptr<DriveFile>& out) override;
  int Create(const DrivePath& file, std::unique_ptr<DriveFile>& out) override;
  int Delete(const DrivePath& file) override;
  int Rename(const DrivePath& from, const DrivePath& to) override;
  int CreateDirectory(const DrivePath& directory) override;
  int FreeSpace(DiskFree& free) override;
  bool Remote() override { return false; }
  int ReadSectors(uint32_t first, uint32_t count, std::span<uint8_t> buffer) override;
  int WriteSectors(uint32_t first, uint32_t count, std::span<const uint8_t> buffer) override;
  uint32_t SectorCount() override { return layout_.totalSectors; }
  void Reset() override;

  const FatLayout& Layout() const { return layout_; }

  // --- used by the open files (fat_file.cpp) ---
  using Entry = std::array<uint8_t, 32>;
  int ReadEntry(uint64_t at, Entry& entry);
  int WriteEntry(uint64_t at, const Entry& entry);
  int ReadBytes(uint64_t at, std::span<uint8_t> buffer);
  int WriteBytes(uint64_t at, std::span<const uint8_t> buffer);
  // The FAT value of a cluster (first copy) and setting it in every copy.
  int Next(uint32_t cluster, uint32_t& value);
  int SetNext(uint32_t cluster, uint32_t value);
  // Up to `limit` clusters of the chain from `first`, stopping at its end.
  // Fails on a damaged chain: a loop, a free or bad link. A link outside the
  // volume ends the chain there.
  int Chain(uint32_t first, uint32_t limit, std::vector<uint32_t>& clusters);
  // Takes a free cluster, marked end of chain and zero-filled when `zero`;
  // kDosOk with 0 when the volume is full.
  int Allocate(bool zero, uint32_t& cluster);
  int FreeChain(uint32_t first);
  // A FAT value that names no cluster of this volume and means nothing else:
  // the reserved 1, a number past the last cluster or a reserved high value.
  bool LinksOutsideVolume(uint32_t value) const {
    return value == 1 || (value > layout_.highestCluster && value < layout_.badCluster);
  }
  uint32_t EndOfChainMark() const { return FatEndOfChainMark(layout_.fatBits); }
  // Bumped by every write, so that open files know when a cached chain is stale.
  uint64_t Generation() const { return generation_; }

 private:
  // Calls `visit` for each used slot of a directory (0 = root) with the
  // device offset of its entry; `visit` returns true to stop. Free slots are
  // reported to `freeSlot` (when given) until the first one is taken.
  using Visit = std::function<bool(uint64_t at, const Entry& entry)>;
  int Walk(uint32_t directory, const Visit& visit, uint64_t* freeSlot, bool* ended);
  // Finds `name` in a directory; `at` is 0 when it is not there.
  int FindIn(uint32_t directory, const std::string& name, uint64_t& at, Entry& entry,
             std::vector<uint64_t>* longNameSlots);
  // Resolves the directory that holds the last element of `path`.
  int DirectoryOf(const DrivePath& path, size_t levels, uint32_t& directory);
  int NewSlot(uint32_t directory, uint64_t& at);

  std::unique_ptr<VolumeDevice> device_;
  FatLayout layout_;
  uint32_t allocateHint_ = 2;
  uint64_t generation_ = 0;
  // One sector of the first FAT, refreshed whenever anything was written.
  std::vector<uint8_t> fatCache_;
  int64_t fatCacheSector_ = -1;
};

}  // namespace vornhelm

namespace vornhelm {
// An open file of a FAT volume: its directory entry at device offset `entryAt`.
std::unique_ptr<DriveFile> MakeFatFile(FatVolume& volume, uint64_t entryAt, bool writable);
}  // namespace vornhelm
