#pragma once
// The memo pointer scan as the main menu starts it: the explanation, the
// question, and the viewer's status line following the records tested.
namespace vornhelm {

struct Program;

void MemoPointerScan(Program& p);

}  // namespace vornhelm
