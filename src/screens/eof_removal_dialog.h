#pragma once
// End-of-file mark removal as the menus start it: the range asked for (the
// header's records, or the current record to the end of the file), the
// core run (repair/eof_removal.h), the view put on the first record and the
// count shown.
namespace vornhelm {

struct Program;

void EofRemoval(Program& p);

}  // namespace vornhelm
