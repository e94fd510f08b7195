#pragma once
// Memo export: the texts of all memos in the memo file, in file order and
// without separators, into a new file.
namespace vornhelm {

struct Program;

constexpr int kHelpMemoExport = 49173;

// Results: 0 done, cancelled or refused after saying so; -1 no memo file, or a short write.
int MemoExport(Program& p);

}  // namespace vornhelm
