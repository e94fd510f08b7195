/*
 * Keeps the FAT image in p.disk.fatImage. ReadFat fills it sector by sector from the first FAT,
 * and FatGet and FatSet read and change entries at the geometry's FAT width. WriteFat writes the
 * image to every FAT copy, and FreeFatImage releases it. ReadFat needs the image already sized to
 * a whole FAT.
 */
#include "disk/fat_image.h"

#include <span>

#include "program/program.h"
#include "disk/disk_results.h"
#include "disk/sector_io.h"
#include "fat/fat_entry.h"

namespace vornhelm {

int ReadFat(Program& p) {
  const DiskGeometry& g = p.disk.geometry;
  std::span<uint8_t> image(p.disk.fatImage);
  // The first FAT starts right after the reserved sectors. Each sector lands at its own offset in
  // the image.
  for (uint32_t i = 0; i < g.sectorsPerFat; ++i) {
    if (DiskReadSectors(p, uint64_t{g.reservedSectors} + i, 1,
                        image.subspan(size_t{i} * g.bytesPerSector, g.bytesPerSector)) != kDosOk) {
      // A failed read frees the partly filled image, so a half-read FAT is never left in place.
      FreeFatImage(p);
      p.ui.MessageBox("Error reading disk FAT.");
      return kFatUnreadable;
    }
  }
  return 0;
}

int WriteFat(Program& p) {
  const DiskGeometry& g = p.disk.geometry;
  std::span<const uint8_t> image(p.disk.fatImage);
  // A freed or short image is refused before any sector is written.
  if (image.size() < size_t{g.sectorsPerFat} * g.bytesPerSector) {  // not held
    p.ui.MessageBox("Error writing disk FAT.");
    return kFatWriteFailed;
  }
  for (uint32_t copy = 0; copy < g.fatCount; ++copy) {
    for (uint32_t i = 0; i < g.sectorsPerFat; ++i) {
      // Copy k starts k × sectorsPerFat sectors after the first. For example, with 1 reserved
      // sector and 9 sectors per FAT, copy 1 begins at sector 10.
      const uint64_t sector = uint64_t{g.reservedSectors} + uint64_t{copy} * g.sectorsPerFat + i;
      if (DiskWriteSectors(p, sector, 1,
                           image.subspan(size_t{i} * g.bytesPerSector, g.bytesPerSector)) != kDosOk) {
        p.ui.MessageBox("Error writing disk FAT.");
        return kFatWriteFailed;
      }
    }
  }
  return 0;
}

uint16_t FatGet(const Program& p, uint32_t cluster) {
  return FatEntry(p.disk.fatImage, p.disk.geometry.fatBits, cluster);
}

void FatSet(Program& p, uint32_t cluster, uint16_t value) {
  SetFatEntry(p.disk.fatImage, p.disk.geometry.fatBits, cluster, value);
}

void FreeFatImage(Program& p) {
  p.disk.fatImage.clear();
  // shrink_to_fit also returns the memory. An empty image makes ExternalRepair read the boot
  // sector again.
  p.disk.fatImage.shrink_to_fit();
}

}  // namespace vornhelm
