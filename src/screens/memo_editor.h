#pragma once
// The memo viewer and editor, the memo pull-down of the record editor: shows
// the memo a record's memo field names in a window beside the record form,
// steps through the memo file, searches the memo texts, and stores the block
// number of the memo on show into the record's memo field (which is how a
// lost memo is attached to its record again).
#include <cstdint>
#include <span>
#include <string_view>

namespace vornhelm {

struct Program;

// Item codes of the memo pull-down.
enum MemoCommand : int {
  kMemoShowFieldNames = 10,
  kMemoSearch = 15,
  kMemoPrevious = 16,
  kMemoNext = 17,
  kMemoSearchAgain = 18,
  kMemoStoreBlock = 19,
  kMemoClose = 20,
};

// `memo_menuaction`: 1 closes the pull-down's work (code 20 or the menu
// being left), -1 keeps the menu running.
int MemoMenuAction(Program& p, bool leaving, int code);

// Shows the text at `text` in MemoBuffer in the memo window.
void ShowMemoText(Program& p, uint32_t text);
// Searches the memos for the search text: a new search asks for it, again
// continues behind the memo on show. Shows the memo found or the one it
// started on.
void MemoSearch(Program& p, bool again);
// Closes the memo window when it is open (the record editor's end does too).
void CloseMemoWindow(Program& p);

// True when `needle` lies wholly inside `text`, byte for byte.
bool TextHolds(std::span<const uint8_t> text, std::string_view needle);

}  // namespace vornhelm
