#pragma once
// Where things lie on a FAT12/FAT16 volume, from its boot sector, for the FAT
// volume backend. The FAT width follows the DOS rule (16 bits above highest
// cluster 4086) so that the backend and the disk tools read the same FAT.
#include <cstdint>
#include <span>
#include <string>

namespace vornhelm {

struct FatLayout {
  uint32_t bytesPerSector = 0;
  uint32_t sectorsPerCluster = 0;
  uint32_t reservedSectors = 0;
  uint32_t fatCount = 0;
  uint32_t rootEntries = 0;
  uint32_t totalSectors = 0;
  uint32_t sectorsPerFat = 0;
  uint32_t firstRootSector = 0;
  uint32_t rootSectors = 0;
  uint32_t firstDataSector = 0;
  uint32_t highestCluster = 0;
  uint32_t clusterBytes = 0;
  int fatBits = 12;
  uint32_t endOfChain = 0xFF8;   // a value at or above ends a chain
  uint32_t badCluster = 0xFF7;

  uint64_t SectorOffset(uint32_t sector) const { return uint64_t{sector} * bytesPerSector; }
  uint64_t ClusterOffset(uint32_t cluster) const {
    return SectorOffset(firstDataSector) + uint64_t{cluster - 2} * clusterBytes;
  }
  uint64_t FatOffset(uint32_t copy) const {
    return SectorOffset(reservedSectors + copy * sectorsPerFat);
  }
  bool IsDataCluster(uint32_t value) const { return value >= 2 && value <= highestCluster; }
  uint32_t ClusterCount() const { return highestCluster - 1; }
};

// Reads the layout from the first bytes of sector 0 (at least 62 bytes).
// Refuses FAT32 volumes and anything that is not a plausible FAT12/FAT16 boot
// sector, with a reason in `error`.
bool ParseFatLayout(std::span<const uint8_t> boot, FatLayout& layout, std::string& error);

}  // namespace vornhelm
