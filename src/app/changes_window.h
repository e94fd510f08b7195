#pragma once
// Repair / Changes: the fields of the open table that this run changed,
// read from the bytes before and after, and the undo files written.
#include <string>
#include <vector>

namespace vornhelm {

struct Program;
class SessionUndo;

// The window's lines; `undo` may be null (no journal in this run).
std::vector<std::string> ChangeLines(Program& p, const SessionUndo* undo);

// What a repair just did, for a box after it: how many fields of the open
// table it changed and which undo file keeps the bytes it replaced; empty
// when it wrote nothing (the journal held `entriesBefore` entries before it).
std::string ChangeSummary(Program& p, const SessionUndo* undo, size_t entriesBefore);

// Shows them until a key or a click.
void ShowChangesWindow(Program& p, const SessionUndo* undo);

}  // namespace vornhelm
