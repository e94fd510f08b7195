/*
 * Reads the parameter block fields from a boot sector buffer, each by its fixed offset and width,
 * leaving any field that runs past the buffer as 0.
 */
#include "fat/boot_parameters.h"

namespace vornhelm {

namespace {

// Builds the value little-endian, taking the highest byte first: 0x40, 0x0B give 0x0B40, which is
// 2880. A field that runs even partly past the end reads as 0.
uint32_t LoadLe(std::span<const uint8_t> b, size_t at, size_t width) {
  if (at + width > b.size()) return 0;
  uint32_t value = 0;
  for (size_t i = width; i-- > 0;) value = (value << 8) | b[at + i];
  return value;
}

}  // namespace

BootParameters ParseBootParameters(std::span<const uint8_t> boot) {
  BootParameters p;
  p.bytesPerSector = static_cast<uint16_t>(LoadLe(boot, kBootBytesPerSector, 2));
  p.sectorsPerCluster = static_cast<uint8_t>(LoadLe(boot, kBootSectorsPerCluster, 1));
  p.reservedSectors = static_cast<uint16_t>(LoadLe(boot, kBootReservedSectors, 2));
  p.fatCount = static_cast<uint8_t>(LoadLe(boot, kBootFatCount, 1));
  p.rootEntries = static_cast<uint16_t>(LoadLe(boot, kBootRootEntries, 2));
  p.totalSectors16 = static_cast<uint16_t>(LoadLe(boot, kBootTotalSectors16, 2));
  p.sectorsPerFat = static_cast<uint16_t>(LoadLe(boot, kBootSectorsPerFat, 2));
  p.totalSectors32 = LoadLe(boot, kBootTotalSectors32, 4);
  return p;
}

}  // namespace vornhelm
