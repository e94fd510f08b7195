#pragma once
// End-of-file mark removal: every 0x1A standing where a record begins
// becomes a space, so that readers see the records behind it again.
#include <cstdint>

namespace vornhelm {

struct Program;

constexpr int kHelpEofRemoval = 0xC00B;

// Asks for the range (the header's records, or the current record to the end
// of the file), replaces the marks in one pass and reports the count.
void EofRemoval(Program& p);

}  // namespace vornhelm
