/*
 * Builds 32-byte FAT directory entries in memory. NewDirEntry copies the 11 name bytes and sets
 * the attributes. It stamps the creation, access and write fields through StampDirEntry and stores
 * the cluster and size little-endian. FillNewDirectoryCluster zeroes a subdirectory cluster and
 * writes the "." and ".." entries into its first two slots.
 */
#include "fat/dir_entry.h"

#include <algorithm>

#include "fat/little_endian.h"

namespace vornhelm {

namespace {

using fat::Put16;
using fat::Put32;

// The name is the given number of dots, then blanks to 11 bytes: dots 2 gives ".." followed by
// nine blanks, so dots must lie within 0..11.
std::array<uint8_t, 11> DotName(int dots) {
  std::array<uint8_t, 11> name;
  name.fill(' ');
  std::fill_n(name.begin(), dots, '.');
  return name;
}

}  // namespace

void StampDirEntry(DirEntryBytes& entry, uint16_t date, uint16_t time) {
  Put16(&entry[kDirEntryAccessDate], date);
  Put16(&entry[kDirEntryWriteTime], time);
  Put16(&entry[kDirEntryWriteDate], date);
}

DirEntryBytes NewDirEntry(const std::array<uint8_t, 11>& name, uint8_t attributes, uint16_t firstCluster,
                          uint32_t size, uint16_t date, uint16_t time) {
  DirEntryBytes entry{};
  std::copy(name.begin(), name.end(), entry.begin());
  entry[kDirEntryAttributes] = attributes;
  Put16(&entry[kDirEntryCreateTime], time);
  Put16(&entry[kDirEntryCreateDate], date);
  // Access and write fields take the same stamp as creation, so a new entry reads as created,
  // accessed and written at one moment.
  StampDirEntry(entry, date, time);
  Put16(&entry[kDirEntryFirstCluster], firstCluster);
  Put32(&entry[kDirEntryFileSize], size);
  return entry;
}

void FillNewDirectoryCluster(std::span<uint8_t> cluster, uint16_t self, uint16_t parent, uint16_t date,
                             uint16_t time) {
  std::fill(cluster.begin(), cluster.end(), 0);
  // A cluster too small for two entries stays all zero rather than being written past its end.
  if (cluster.size() < 2 * kDirEntrySize) return;
  const DirEntryBytes dot = NewDirEntry(DotName(1), kDirEntrySubdirectory, self, 0, date, time);
  const DirEntryBytes dotDot = NewDirEntry(DotName(2), kDirEntrySubdirectory, parent, 0, date, time);
  std::copy(dot.begin(), dot.end(), cluster.begin());
  std::copy(dotDot.begin(), dotDot.end(), cluster.begin() + kDirEntrySize);
}

}  // namespace vornhelm
