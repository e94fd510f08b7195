#pragma once
// Memo repair: rewrites the memo header so that its next free block lies
// behind the last block the memo file occupies, and puts in a block size
// where the header says 0. Memo pointers and memo blocks stay as they are.
#include <cstdint>

#include "program/outcome.h"

namespace vornhelm {

struct Program;

struct MemoRepairChoice {
  // The block size to write; 0 keeps the header's. A header that says 0
  // and no size chosen is refused: the blocks cannot be counted.
  uint32_t blockBytes = 0;
};

// The core. Codes: 0 done or nothing to do (no memo file open), -1 no memo
// field, a seek failure or no block size, -10 header not read or not
// written. The outcome's text is the message the dialog shows.
Outcome RepairMemoHeader(Program& p, const MemoRepairChoice& choice);

// The dialog: a zero block size becomes the dialect's default after a
// notice; the core's outcome is shown. Returns the core's code.
int MemoRepair(Program& p);

}  // namespace vornhelm
