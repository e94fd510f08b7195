#pragma once
// The 32-byte directory entry of FAT12/FAT16: where its fields lie, a new
// entry for a file or a directory, and the "." and ".." entries that open
// every subdirectory. Pure, over bytes, for the volume backend and the disk
// tools alike.
#include <array>
#include <cstdint>
#include <span>

namespace vornhelm {

using DirEntryBytes = std::array<uint8_t, 32>;

// Offsets of the fields within an entry (little-endian numbers).
constexpr size_t kDirEntrySize = 32;
constexpr size_t kDirEntryAttributes = 11;
constexpr size_t kDirEntryCreateTime = 14;
constexpr size_t kDirEntryCreateDate = 16;
constexpr size_t kDirEntryAccessDate = 18;
constexpr size_t kDirEntryWriteTime = 22;
constexpr size_t kDirEntryWriteDate = 24;
constexpr size_t kDirEntryFirstCluster = 26;
constexpr size_t kDirEntryFileSize = 28;

// The attribute bits an entry carries (the same bits DOS reports).
constexpr uint8_t kDirEntryArchive = 0x20;
constexpr uint8_t kDirEntrySubdirectory = 0x10;

// A new entry named by the 11 directory-name bytes: created, accessed and
// written at `date`/`time` (DOS packed), all other bytes zero.
DirEntryBytes NewDirEntry(const std::array<uint8_t, 11>& name, uint8_t attributes, uint16_t firstCluster,
                          uint32_t size, uint16_t date, uint16_t time);
// Marks an entry accessed and written at `date`/`time`, as a write does.
void StampDirEntry(DirEntryBytes& entry, uint16_t date, uint16_t time);

// The first cluster of a new subdirectory: "." naming `self`, ".." naming
// `parent` (0 when the parent is the root, as DOS writes it), the rest
// zero, which ends the listing. `cluster` is the whole cluster's bytes.
void FillNewDirectoryCluster(std::span<uint8_t> cluster, uint16_t self, uint16_t parent, uint16_t date,
                             uint16_t time);

}  // namespace vornhelm
