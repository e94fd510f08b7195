#pragma once
// The boot sector of the current drive, read in the classic access mode or,
// when that fails, the extended one, and the DiskGeometry computed from it.
#include <cstdint>
#include <span>

#include "program/disk_state.h"

namespace vornhelm {

struct Program;

// Bytes of sector 0 kept in each mode.
constexpr size_t kClassicBootBytes = 30;
constexpr size_t kExtendedBootBytes = 54;

// Fills `geometry` from the kept bytes of sector 0. False when sectors per
// cluster, number of FATs, bytes per sector or the total sectors of the mode
// is zero.
bool ComputeDiskGeometry(std::span<const uint8_t> boot, bool extended, DiskGeometry& geometry);

// Reads the boot sector, computes DiskGeometry and reads the FAT into
// FatImage. 0; 128 unreadable; 121 invalid; 1203 no memory; 124 FAT unreadable.
int ReadBootSector(Program& p);

}  // namespace vornhelm
