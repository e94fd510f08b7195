#pragma once
// The write-back of the view window, with the question that comes before it.
// The viewer's moves, the close of the file and the repairs all end a window
// through here.
namespace vornhelm {

struct Program;

// Writes the window back when it holds changes; unless `quiet` (the quiet
// code) or an output copy takes the changes, asks first. Compacts the file
// when bytes were deleted from the window. 0, or 1 after a short write
// (application message 35 shown).
int WriteBackWindow(Program& p, bool quiet);

}  // namespace vornhelm
