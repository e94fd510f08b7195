#pragma once
// The owner search: which file's chain holds a given cluster.
#include <cstdint>
#include <string>

namespace vornhelm {

struct Program;

// Walks the directory tree from the root (the root path of the current drive)
// in directory order and returns the first cluster of the first file whose
// chain contains `target`, with that file's full path in `path`; 0 when none
// is found or a directory cannot be read.
uint16_t FindClusterOwner(Program& p, uint32_t target, std::string& path);

}  // namespace vornhelm
