#pragma once
// The two halves of WriteHeader, for a caller that must tell a declined
// write from a cancelled one (Esc on the question cancels what asked it).
#include "dos/dos.h"

namespace vornhelm {

struct Program;

// The question WriteHeader asks before writing to `handle`: a header still
// invalid, or a write into the input file. A ConfirmResult; kConfirmYes
// when nothing needs asking.
int AskHeaderWrite(Program& p, DosHandle handle, bool silent);
// The write itself, without a question: 0, or 1 when it failed (said in a
// box); HeaderDirty is cleared on success.
int StoreHeader(Program& p, DosHandle handle, bool silent);

}  // namespace vornhelm
