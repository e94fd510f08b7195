#pragma once
// The view window: the cursor over the working file and its moves. The bytes
// come and go through the working file (access/working_file.h).
#include <cstdint>

namespace vornhelm {

struct Program;

// Results.
constexpr int kViewSeekBackward = 150;
constexpr int kViewSeekError = 151;
constexpr int kViewAtEnd = 801;
constexpr int kViewAtStart = 802;

// Loads the buffer at `position` (written back first, asking).
int ViewGoTo(Program& p, uint32_t position);
// Moves the current position by `delta` bytes, reloading when needed.
int ViewMove(Program& p, int64_t delta);
// Writes the buffer back when it holds changes; `quiet` (the quiet code)
// does not ask. Compacts the file when bytes were deleted from the buffer.
int ViewWriteBack(Program& p, bool quiet);

// The derived values of the moves.
uint32_t ViewLowerLimit(const Program& p);
uint32_t ViewPageSize(const Program& p);

// Draws the view window in its layout, and the position part of the status
// row (both do nothing while there is nothing to draw on).
void ViewRedraw(Program& p);
void ViewPositionLine(Program& p);

}  // namespace vornhelm
