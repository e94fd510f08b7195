#pragma once
// The BIOS parameter block of a FAT12/FAT16 boot sector: the one reading of
// its fields for the volume backend and the disk tools. Each computes its
// own layout from them (the disk tools by their classic rules, the backend
// with the checks a mount needs).
#include <cstdint>
#include <span>

namespace vornhelm {

struct BootParameters {
  uint16_t bytesPerSector = 0;
  uint8_t sectorsPerCluster = 0;
  uint16_t reservedSectors = 0;  // the first FAT starts here
  uint8_t fatCount = 0;
  uint16_t rootEntries = 0;
  uint16_t totalSectors16 = 0;
  uint16_t sectorsPerFat = 0;
  uint32_t totalSectors32 = 0;

  // The 16-bit total, or the 32-bit one where the 16-bit field is 0.
  uint32_t TotalSectors() const { return totalSectors16 ? totalSectors16 : totalSectors32; }
};

// Offsets of the fields within sector 0 (little-endian).
constexpr size_t kBootBytesPerSector = 0x0B;
constexpr size_t kBootSectorsPerCluster = 0x0D;
constexpr size_t kBootReservedSectors = 0x0E;
constexpr size_t kBootFatCount = 0x10;
constexpr size_t kBootRootEntries = 0x11;
constexpr size_t kBootTotalSectors16 = 0x13;
constexpr size_t kBootSectorsPerFat = 0x16;
constexpr size_t kBootTotalSectors32 = 0x20;

// Reads the fields from the first bytes of sector 0; a field that lies
// beyond the bytes given reads as 0.
BootParameters ParseBootParameters(std::span<const uint8_t> boot);

// Copies the fields that a layout keeps as they are into `layout` (the volume
// backend's and the disk tools' own structs). The total is left to the
// caller, as each picks it by a rule of its own.
template <class Layout>
void TakeBootParameters(const BootParameters& b, Layout& layout) {
  layout.bytesPerSector = b.bytesPerSector;
  layout.sectorsPerCluster = b.sectorsPerCluster;
  layout.reservedSectors = b.reservedSectors;
  layout.fatCount = b.fatCount;
  layout.rootEntries = b.rootEntries;
  layout.sectorsPerFat = b.sectorsPerFat;
}

}  // namespace vornhelm
