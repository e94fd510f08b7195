#pragma once
// Directory lookup below the file system: finds the 32-byte entry of a file
// from its full path, and writes a changed copy of it back.
#include <string_view>

namespace vornhelm {

struct Program;

// `path` is the working directory + file name ("C:\DATA\FILE.DBF"). 0 with
// the found entry set (DiskState::found, `EntryInRoot`); 7124 directory
// unreadable; 3461 path not found. Both failures free FatImage.
int LocateDirectoryEntry(Program& p, std::string_view path);

// Puts the found entry's copy back over the entry on disk. 0; 124.
int WriteBackDirectoryEntry(Program& p);

}  // namespace vornhelm
