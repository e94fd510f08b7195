#pragma once
// The memo pull-down (item 7) of the record editor's menu: its items go to
// the memo viewer and editor.
namespace vornhelm {

struct Program;

// An item of the memo pull-down, chosen with `code`; the record editor's
// menu keeps running (its result).
int RecordMemoItem(Program& p, int code);
// Closes the memo window at the record editor's end, if one was opened.
void CloseRecordMemo(Program& p);

}  // namespace vornhelm
