#pragma once
// End-of-file mark removal: every 0x1A standing where a record begins
// becomes a space, so that readers see the records behind it again.
#include <cstdint>
#include <span>

namespace vornhelm {

struct Program;

constexpr int kHelpEofRemoval = 0xC00B;

// Asks for the range (the header's records, or the current record to the end
// of the file), replaces the marks window by window and reports the count.
void EofRemoval(Program& p);

// Replaces the 0x1A at offsets 0, stride, 2 * stride, ... of `window` below
// `limit` by spaces; returns how many it replaced.
uint32_t ReplaceEofMarks(std::span<uint8_t> window, uint32_t stride, uint32_t limit);

}  // namespace vornhelm
