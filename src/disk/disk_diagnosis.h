#pragma once
// The disk diagnosis: walks the directory tree marking every file's chain in
// FatImage, then reports lost chains, cross-links and file size errors, and
// leaves DiskFindings for the disk repairs. It writes nothing to the disk.
#include <cstdint>
#include <string>

namespace vornhelm {

struct Program;

// Report lines are kept behind the first sector-sized part of DataBuffer,
// 80 bytes each: that space bounds their number.
constexpr size_t kMaxReportLines = (28672 - 512) / 80;

// The whole command: status line, the check, the report window and the
// answer. 1 when errors were shown and the user answered Enter; 0 when none
// were found or the user declined; 778 when the boot sector was unusable.
// Leaves RepairCode at 33 (cross-link) or 32 (other damage) when it found any.
int DiskDiagnosis(Program& p);

// The check without its window (steps 2 to 6 and 8): 0 when the check was
// made, its lines in DiskState::reportLines and its findings in
// DiskState::findings; 778 when the boot sector or FAT was unusable; 7124 or
// 7127 when a directory could not be read (the check is then given up as not
// possible). Sets DiskClean when nothing was found or no check was possible,
// and RepairCode when something was found. Frees FatImage.
int CheckDisk(Program& p);

// The recursive marking walk of one directory (first cluster 0 = the root),
// whose path (with a closing backslash) is `path`. 0; 7124; 7127.
int DirectoryWalk(Program& p, uint32_t firstCluster, const std::string& path);

}  // namespace vornhelm
