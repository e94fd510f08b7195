#pragma once
// The byte editor's block commands: mark, copy, move, delete and undelete a
// block of the view buffer. Positions are 1-based; the block runs from block
// start to block end, both included.
#include <cstdint>

namespace vornhelm {

struct Program;

// The command that the again key repeats.
enum class RepeatCommand { kNone, kGoto, kSearch };

// Every byte of the marked block is held in the view buffer.
bool BlockInBuffer(const Program& p);

// Alt+B: unmarks a marked block, or marks one from the current position to
// where the cursor stands when Alt+B comes again (Alt+G in between runs goto
// and becomes `last`).
void MarkBlock(Program& p, RepeatCommand& last);
// Alt+C: copies the block over the bytes from the current position.
void CopyBlock(Program& p);
// Alt+M: moves the block in front of the byte under the cursor.
void MoveBlock(Program& p);
// Alt+D, and with the quiet code (kQuiet) for record repair's re-alignment:
// removes the block, from the buffer (the file follows at the next
// write-back) or, when the block is not wholly in the buffer, from the file
// itself. Returns 0, or 1 when nothing was deleted.
int DeleteBlock(Program& p, int code = 0);
// Alt+U: puts the last block deleted from the buffer back.
void UndeleteBlock(Program& p);

// Removes file positions [start, end] from the working file by moving the
// rest of it down and cutting it; false after a failed write (the file is
// then not cut). The view buffer is not touched.
bool DeleteFileRange(Program& p, uint32_t start, uint32_t end);

// Loads the view so that `top` is the window top and `position` current,
// after a command that reloaded or changed the file (the first record is
// loaded first, as the commands do; positions past the end are pulled in).
void ReturnToView(Program& p, uint32_t top, uint32_t position);

}  // namespace vornhelm
