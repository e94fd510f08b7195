#pragma once
// Where the records of a damaged table really begin: the viewer shows the
// input itself (the output copy already holds the new header at its start)
// and the re-alignment, searched and slid by the user, finds the first
// record. Header repair is handed it (kHeaderRepairScreens).
#include <cstdint>

namespace vornhelm {

struct Program;

// The file position of the first record; the view's changes are dropped.
uint32_t FindDataStart(Program& p);

}  // namespace vornhelm
