/*
 * Reads sector 0 of the current drive, first in the classic access mode and then in the extended
 * one, and turns its boot parameters into DiskGeometry. It then refuses FAT32 volumes and cluster
 * counts no 16-bit FAT can hold, sizes the FAT image from the geometry and reads the FAT into it.
 * The access-mode flag, geometry and FAT image all live in p.disk, and later disk work reads them
 * from there.
 */
#include "disk/boot_sector.h"

#include <new>
#include <vector>

#include "program/program.h"
#include "disk/disk_results.h"
#include "disk/fat_image.h"
#include "disk/sector_io.h"
#include "fat/boot_parameters.h"
#include "fat/fat_entry.h"

namespace vornhelm {

namespace {

// Sector 0 is read into a buffer that holds the largest sector size.
constexpr size_t kLargestSector = 4096;

}  // namespace

bool ComputeDiskGeometry(std::span<const uint8_t> boot, bool extended, DiskGeometry& g) {
  g = DiskGeometry{};
  const BootParameters b = ParseBootParameters(boot);
  TakeBootParameters(b, g);
  g.totalSectors = extended ? b.totalSectors32 : b.totalSectors16;
  if (g.sectorsPerCluster == 0 || g.fatCount == 0 || g.bytesPerSector == 0 || g.totalSectors == 0)
    return false;

  // Each root entry is 32 bytes: 224 entries of a 1.44 MB floppy at 512 bytes a sector give 14
  // sectors.
  g.rootDirectorySectors = uint32_t{g.rootEntries} * 32 / g.bytesPerSector;
  // Reserved sectors come first, then every FAT copy: 1 + 2 * 9 = 19 on a 1.44 MB floppy, and 19 +
  // 14 = 33 for the first data sector.
  g.firstRootSector = g.reservedSectors + uint32_t{g.fatCount} * g.sectorsPerFat;
  g.firstDataSector = g.firstRootSector + g.rootDirectorySectors;
  if (extended) {
    // Cluster numbers start at 2, so N data clusters make N + 1 the highest: (2880 - 33) / 1 + 1 =
    // 2848.
    g.highestCluster = (g.totalSectors - g.firstDataSector) / g.sectorsPerCluster + 1;
  } else {
    const uint16_t span16 = static_cast<uint16_t>(g.totalSectors - g.firstDataSector);
    g.highestCluster = static_cast<uint16_t>(span16 / g.sectorsPerCluster + 1);
  }
  // The FAT width, end-of-chain and bad-cluster values all follow from the highest cluster number
  // alone.
  g.fatBits = FatBitsFor(g.highestCluster);
  g.endOfChain = FatEndOfChain(g.fatBits);
  g.badCluster = FatBadCluster(g.fatBits);
  return true;
}

int ReadBootSector(Program& p) {
  DiskState& d = p.disk;
  std::vector<uint8_t> sector(kLargestSector);
  // The access mode is chosen anew for every disk.
  d.modeFlags &= static_cast<uint16_t>(~ExtendedAccess);
  bool extended = false;
  if (DiskReadSectors(p, 0, 1, sector) != kDosOk) {
    d.modeFlags |= ExtendedAccess;
    extended = true;
    if (DiskReadSectors(p, 0, 1, sector) != kDosOk) {
      // The flag goes back to classic so that an unreadable disk leaves no mode behind.
      d.modeFlags &= static_cast<uint16_t>(~ExtendedAccess);
      p.ui.MessageBox(p.dos.IsRemote(p.shell.currentDrive)
                          ? "Cannot perform disk checks or unzap on network drive."
                          : "Error reading disk boot sector.");
      return kBootUnreadable;
    }
  }
  const size_t kept = extended ? kExtendedBootBytes : kClassicBootBytes;
  if (!ComputeDiskGeometry(std::span<const uint8_t>(sector).first(kept), extended, d.geometry)) {
    p.ui.MessageBox("ERROR: Invalid disk boot sector, cannot unzap on this disk.");
    return kBootInvalid;
  }
  // FAT32 keeps its FAT size elsewhere (the 16-bit field is 0); refuse it
  // rather than read an empty FAT. A cluster count no 16-bit FAT can hold is
  // no FAT12/FAT16 volume either.
  if (d.geometry.sectorsPerFat == 0) {
    p.ui.MessageBox("ERROR: FAT32 disk, VORNHELM checks FAT12 and FAT16 disks only.");
    return kBootInvalid;
  }
  // Numbers below 2 leave no data cluster; those above 0xFFF6 reach the reserved and end-of-chain
  // values of a 16-bit FAT.
  if (d.geometry.highestCluster < 2 || d.geometry.highestCluster > 0xFFF6) {
    p.ui.MessageBox("ERROR: Invalid disk boot sector, cannot unzap on this disk.");
    return kBootInvalid;
  }
  try {
    // One FAT copy: a 1.44 MB floppy gives 512 * 9 = 4608 bytes, all zero until ReadFat fills
    // them.
    d.fatImage.assign(uint32_t{d.geometry.bytesPerSector} * d.geometry.sectorsPerFat, 0);
  } catch (const std::bad_alloc&) {
    FreeFatImage(p);
    p.ui.MessageBox("Memory Allocation Error, exit VORNHELM and retry");
    return kFatNoMemory;
  }
  return ReadFat(p);
}

}  // namespace vornhelm
