#include "dos/fat_layout.h"

namespace vornhelm {

namespace {

uint32_t Le16(std::span<const uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return Le16(b, at) | (Le16(b, at + 2) << 16);
}
bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

bool ParseFatLayout(std::span<const uint8_t> boot, FatLayout& l, std::string& error) {
  if (boot.size() < 62) {
    error = "not a FAT volume: shorter than one boot sector";
    return false;
  }
  l = FatLayout{};
  l.bytesPerSector = Le16(boot, 0x0B);
  l.sectorsPerCluster = boot[0x0D];
  l.reservedSectors = Le16(boot, 0x0E);
  l.fatCount = boot[0x10];
  l.rootEntries = Le16(boot, 0x11);
  l.totalSectors = Le16(boot, 0x13);
  if (l.totalSectors == 0) l.totalSectors = Le32(boot, 0x20);
  l.sectorsPerFat = Le16(boot, 0x16);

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
  l.rootSectors = (l.rootEntries * 32 + l.bytesPerSector - 1) / l.bytesPerSector;
  l.firstRootSector = l.reservedSectors + l.fatCount * l.sectorsPerFat;
  l.firstDataSector = l.firstRootSector + l.rootSectors;
  if (l.firstDataSector >= l.totalSectors) {
    error = "not a FAT12/FAT16 volume (no room for data clusters)";
    return false;
  }
  l.clusterBytes = l.bytesPerSector * l.sectorsPerCluster;
  l.highestCluster = (l.totalSectors - l.firstDataSector) / l.sectorsPerCluster + 1;
  if (l.highestCluster < 2) {
    error = "not a FAT12/FAT16 volume (no data clusters)";
    return false;
  }
  if (l.highestCluster > 0xFFF6) {
    error = "FAT32 volumes are not supported (too many clusters for FAT16)";
    return false;
  }
  l.fatBits = l.highestCluster > 0xFF6 ? 16 : 12;
  l.endOfChain = l.fatBits == 16 ? 0xFFF8 : 0xFF8;
  l.badCluster = l.fatBits == 16 ? 0xFFF7 : 0xFF7;
  const uint64_t fatBytes = uint64_t{l.sectorsPerFat} * l.bytesPerSector;
  if (fatBytes * 8 / l.fatBits < uint64_t{l.highestCluster} + 1) {
    error = "not a FAT12/FAT16 volume (the FAT is too small for its clusters)";
    return false;
  }
  return true;
}

}  // namespace vornhelm
