#pragma once
// The memo pointers of a table without a screen: the pointer scan's
// findings as a list, and the block size that the pointers themselves show
// when the memo header says 0.
#include <cstdint>
#include <string>
#include <vector>

#include "memo/memo_scan.h"

namespace vornhelm {

struct Program;

struct MemoPointerFinding {
  uint32_t record = 0;
  std::string field;
  PointerProblem problem = PointerProblem::kNone;
};

// Every bad memo pointer of the counted records that the file holds, as the
// pointer scan lists them; nothing is written. Empty when the memo file is
// not open or its block size is 0.
std::vector<MemoPointerFinding> FindBadMemoPointers(Program& p);

// The block numbers in the table's memo fields (0 and blanks left out), in
// record order.
std::vector<uint32_t> MemoPointers(Program& p);

// The one block size at which every pointer lands on a memo start inside
// the memo file; 0 when there are no pointers, when none fits, or when more
// than one does (a person must judge).
uint32_t BlockSizeFromPointers(Program& p);

}  // namespace vornhelm
