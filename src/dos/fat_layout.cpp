/*
 * Validates a boot sector and derives FAT12/FAT16 geometry from it: where the root directory and
 * data area start, the cluster size, the highest cluster number, and the FAT entry width with its
 * end-of-chain and bad-cluster values. Each check refuses with a reason before any later
 * derivation depends on the values it tests.
 */
#include "dos/fat_layout.h"

#include "fat/boot_parameters.h"
#include "fat/fat_entry.h"

namespace vornhelm {

namespace {

bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

bool ParseFatLayout(std::span<const uint8_t> boot, FatLayout& l, std::string& error) {
  if (boot.size() < 62) {
    error = "not a FAT volume: shorter than one boot sector";
    return false;
  }
  l = FatLayout{};
  const BootParameters b = ParseBootParameters(boot);
  TakeBootParameters(b, l);
  l.totalSectors = b.TotalSectors();

  if (l.bytesPerSector < 512 || l.bytesPerSector > 4096 || !PowerOfTwo(l.bytesPerSector) ||
      !PowerOfTwo(l.sectorsPerCluster) || l.reservedSectors == 0 || l.fatCount == 0 ||
      l.totalSectors == 0) {
    error = "not a FAT12/FAT16 volume (no valid boot sector)";
    return false;
  }
  // FAT32 keeps its FAT size elsewhere and has no fixed root directory.
  if (l.sectorsPerFat == 0 || l.rootEntries == 0) {
    error = "FAT32 volumes are not supported (FAT12 and FAT16 only)";
    return false;
  }
  // The root is rounded up to whole sectors: 100 entries of 32 bytes in 512-byte sectors need 3200
  // bytes, so 7 sectors.
  l.rootSectors = (l.rootEntries * 32 + l.bytesPerSector - 1) / l.bytesPerSector;
  l.firstRootSector = l.reservedSectors + l.fatCount * l.sectorsPerFat;
  l.firstDataSector = l.firstRootSector + l.rootSectors;
  if (l.firstDataSector >= l.totalSectors) {
    error = "not a FAT12/FAT16 volume (no room for data clusters)";
    return false;
  }
  l.clusterBytes = l.bytesPerSector * l.sectorsPerCluster;
  // Clusters are numbered from 2, so the highest is the cluster count plus 1; with 2000 data
  // sectors and 4 sectors per cluster it is 501, and leftover sectors past the last whole cluster
  // are unused.
  l.highestCluster = (l.totalSectors - l.firstDataSector) / l.sectorsPerCluster + 1;
  if (l.highestCluster < 2) {
    error = "not a FAT12/FAT16 volume (no data clusters)";
    return false;
  }
  if (l.highestCluster > 0xFFF6) {
    error = "FAT32 volumes are not supported (too many clusters for FAT16)";
    return false;
  }
  l.fatBits = FatBitsFor(l.highestCluster);
  l.endOfChain = FatEndOfChain(l.fatBits);
  l.badCluster = FatBadCluster(l.fatBits);
  const uint64_t fatBytes = uint64_t{l.sectorsPerFat} * l.bytesPerSector;
  // Every entry up to highestCluster must fit in one FAT copy: one 512-byte sector of 12-bit
  // entries holds 341 entries, enough for highestCluster up to 340.
  if (fatBytes * 8 / l.fatBits < uint64_t{l.highestCluster} + 1) {
    error = "not a FAT12/FAT16 volume (the FAT is too small for its clusters)";
    return false;
  }
  return true;
}

}  // namespace vornhelm
