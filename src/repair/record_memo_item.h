#pragma once
// Item 7 of the record editor's menu: the memo pull-down.
namespace vornhelm {

struct Program;

// Runs the memo viewer and editor over the current record.
void RecordMemoItem(Program& p);

}  // namespace vornhelm
