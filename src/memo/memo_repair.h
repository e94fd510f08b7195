#pragma once
// Memo repair: rewrites the memo header so that its next free block lies
// behind the last block the memo file occupies, and puts in a default block
// size where the header says 0. Memo pointers and memo blocks stay as they are.
namespace vornhelm {

struct Program;

// Results: 0 done or nothing to do, -1 no memo field or seek failure, -10
// header not read or not written.
int MemoRepair(Program& p);

}  // namespace vornhelm
