#pragma once
// The sectors of a directory, as the tree walks of the disk tools read them.
#include <cstdint>
#include <vector>

namespace vornhelm {

struct Program;

// Deeper than this, a damaged tree is not followed (DOS paths stop far sooner).
constexpr int kMaxDirectoryDepth = 64;

// The root's sectors for `first` 0; otherwise the sectors of each cluster of
// the chain from `first`, following FatImage while the next value is below
// the end-of-chain threshold and names a cluster of the disk; a chain that
// comes back to one of its own clusters ends there.
std::vector<uint64_t> DirectorySectors(const Program& p, uint32_t first);

}  // namespace vornhelm
