#pragma once
// Whole clusters of the current drive, as one request each.
#include <cstdint>
#include <span>

namespace vornhelm {

struct Program;

// 0; 124 with "Error reading disk." / "Error writing disk." shown. The
// buffer must hold a whole cluster.
int ReadCluster(Program& p, uint32_t cluster, std::span<uint8_t> buffer);
int WriteCluster(Program& p, uint32_t cluster, std::span<const uint8_t> buffer);

// The same reads without a message, for callers that show their own.
int ReadClusterQuiet(Program& p, uint32_t cluster, std::span<uint8_t> buffer);

}  // namespace vornhelm
