#pragma once
// The disk geometry, the FAT image and the findings of the disk diagnosis.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vornhelm {

// DiskModeFlags bits.
enum DiskModeBit : uint16_t {
  EntryInRoot = 0x0001,     // the entry found by the last lookup lies in the root
  UnzapPending = 0x0002,    // manual unzap added clusters not yet written
  ExtendedAccess = 0x0010,  // sector numbers go through the request packet
};

// DiskGeometry: computed each time the boot sector is read.
struct DiskGeometry {
  uint16_t bytesPerSector = 0;
  uint8_t sectorsPerCluster = 0;
  uint16_t reservedSectors = 0;
  uint8_t fatCount = 0;
  uint16_t rootEntries = 0;
  uint32_t totalSectors = 0;  // the 16-bit field in classic mode, the 32-bit one in extended mode
  uint16_t sectorsPerFat = 0;

  uint32_t rootDirectorySectors = 0;
  uint32_t firstRootSector = 0;
  uint32_t firstDataSector = 0;
  uint32_t highestCluster = 0;
  int fatBits = 12;
  uint16_t endOfChain = 0xFF8;   // a FAT value at or above it ends a chain
  uint16_t badCluster = 0xFF7;

  uint32_t ClusterBytes() const { return uint32_t{bytesPerSector} * sectorsPerCluster; }
  // First sector of cluster n; 64-bit so that a wild cluster number cannot
  // wrap into a valid sector.
  uint64_t ClusterSector(uint32_t n) const {
    return firstDataSector + (int64_t{n} - 2) * sectorsPerCluster;
  }
};

// What the last directory lookup found.
struct FoundEntry {
  std::array<uint8_t, 32> entry{};
  uint32_t location = 0;  // root: the sector number; subdirectory: the cluster number
  uint32_t offset = 0;    // byte offset of the entry within that sector or cluster
  uint16_t currentCluster = 0;
};

// DiskFinding: the 8-byte record of one finding.
enum DiskFindingKind : uint16_t {
  kFindingCrossLink = 0x0100,
  kFindingLostChain = 0x0200,
  kFindingSizeError = 0x0800,
};

struct DiskFinding {
  uint16_t firstCluster = 0;  // of the file, or of the lost chain
  uint16_t cluster = 0;       // shared cluster; chain length; where the walk stopped
  uint16_t reserved = 0;
  uint16_t kind = 0;
};

struct DiskFindingItem {
  std::string text;                    // full path of the file concerned
  std::optional<DiskFinding> record;   // empty when it could not be allocated
};

struct DiskState {
  uint16_t modeFlags = 0;  // DiskModeFlags
  DiskGeometry geometry;
  std::vector<uint8_t> fatImage;  // FatImage; empty while not held
  FoundEntry found;
  // DiskBuffer: where directory sectors and clusters are read. Tools point it
  // at DataBuffer or at a buffer of their own; when it is too small for what
  // is read, the layer uses `ownBuffer` instead.
  std::span<uint8_t> diskBuffer;
  std::vector<uint8_t> ownBuffer;
  std::vector<DiskFindingItem> findings;  // DiskFindings
  std::vector<std::string> reportLines;   // the disk diagnosis report lines
};

}  // namespace vornhelm
