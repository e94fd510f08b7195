/*
 * Runs the memo viewer that works beside the data viewer. A menu action picks one of the table's
 * memo fields and opens a window with the memo that the current record's pointer names. Later
 * actions step to the previous or next memo, search memo text across the file with wrap-around, or
 * write the shown memo's block number back into the record in the view buffer. MemoMenuAction is
 * the entry point, and ShowFieldNames must open the window (p.memo.window not negative) before the
 * other commands are allowed. State is shared through p.memo (buffer, current block, text length,
 * window) and through p.file's memo field list and cursor. MemoView is set while the window is
 * open.
 */
#include "screens/memo_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dbf/data_file_access.h"
#include "memo/memo_layout.h"
#include "memo/memo_reader.h"
#include "program/program.h"
#include "ui/kit.h"
#include "ui/message_numbers.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kMemoWindowRow = 14;
constexpr int kMemoWindowRows = 8;
constexpr int kMemoWindowColumns = 72;
constexpr int kFieldListWidth = 15;
constexpr int kFieldListMostRows = 12;
constexpr uint32_t kSearchTextLimit = 60;
constexpr const char* kNoMemoFile = "Memo file invalid or unreadable, operation not possible.";
constexpr const char* kNoMemoWindow = "You must first select the show Field names command";

// Negative means closed; without a screen, an open window is number 0.
bool WindowOpen(const Program& p) { return p.memo.window >= 0; }

// The offset of field `index` in the record: the widths of the entries before it.
uint32_t FieldOffset(const Program& p, int index) {
  uint32_t offset = 0;
  // Widths 1, 10 and 8 for indexes 0 to 2 put index 3 at offset 19.
  for (int i = 0; i < index; ++i) offset += FieldWidth(p, i);
  return offset;
}

int SelectedFieldIndex(const Program& p) {
  const DataFile& f = p.file;
  // A cursor past the end of the memo field list gives -1.
  return f.memoFieldCursor < f.memoFields.size() ? f.memoFields[f.memoFieldCursor] : -1;
}

// The memo field chosen from the list, or -1. Without a screen the field
// selected last is taken.
int ChooseMemoField(Program& p) {
  const DataFile& f = p.file;
  if (f.memoFields.empty()) return -1;
  if (!p.ui.ScreenKit()) return static_cast<int>(std::min(f.memoFieldCursor, f.memoFields.size() - 1));
  std::vector<std::string> names;
  for (const int index : f.memoFields) {
    const FieldDescriptor* d = f.fields[static_cast<size_t>(index)];
    names.push_back(d ? d->Name() : "");
  }
  PickListSpec spec;
  spec.width = kFieldListWidth;
  // The list has two rows more than the names, at most 12: three names give 5 rows, twenty give
  // 12.
  spec.height = std::min<int>(kFieldListMostRows, static_cast<int>(names.size()) + 2);
  spec.initial = static_cast<int>(std::min(f.memoFieldCursor, names.size() - 1));
  // The result is a position in memoFields, stored as the cursor, not a field index.
  return RunPickList(*p.ui.ScreenKit(), names, spec);
}

void OpenMemoWindow(Program& p) {
  // Without a screen the window number stays 0, so WindowOpen is true and the memo commands still
  // run.
  p.memo.window = 0;
  if (p.ui.ScreenKit()) {
    WindowSpec spec;
    spec.row = kMemoWindowRow;
    spec.height = kMemoWindowRows;
    spec.width = kMemoWindowColumns;
    p.memo.window = std::max(0, p.ui.ScreenKit()->OpenWindow(spec));
    p.ui.ScreenKit()->SelectWindow(p.memo.window);
  }
  p.SetState(MemoView);
}

void ShowFieldNames(Program& p) {
  if (!p.State(MemoOpen)) {
    p.ui.MessageBox(kNoMemoFile);
    return;
  }
  const int chosen = ChooseMemoField(p);
  if (chosen < 0) return;
  p.file.memoFieldCursor = static_cast<size_t>(chosen);
  OpenMemoWindow(p);
  const int index = SelectedFieldIndex(p);
  const uint32_t length = p.file.workingHeader.recordLength;
  const uint32_t offset = std::min(FieldOffset(p, index), length);
  // The pointer bytes are clipped to the record: record length 50, offset 45 and field width 10
  // give at most 5 bytes.
  const uint32_t width = std::min({FieldWidth(p, index), kMemoPointerWidth, length - offset});
  const uint8_t* record = CurrentRecordBytes(p);
  ShowMemoText(p, OpenMemoFromPointer(p, std::span(record + offset, width)));
}

// Writes the block number on show over the selected memo field of the current record.
void StoreBlockNumber(Program& p) {
  const int index = SelectedFieldIndex(p);
  const DbfHeader& h = p.file.workingHeader;
  // Nothing is written without a selected field, with a zero record length, or while the view
  // position lies in the header.
  if (index < 0 || h.recordLength == 0 || p.view.position <= h.headerLength) return;
  const bool binary = IsBinaryMemoPointer(p, FieldWidth(p, index));
  // Binary pointers use the field's own width; text pointers need kMemoPointerWidth bytes.
  if (FieldWidth(p, index) < kMemoPointerWidth && !binary) {
    p.ui.MessageBox("The memo field is too narrow to hold a block number.");
    return;
  }
  const uint32_t width = binary ? FieldWidth(p, index) : kMemoPointerWidth;
  // The record number comes from the view position. Header 97, record 50, position 200 gives (200
  // - 97 - 1) / 50 = 2, with the record starting at 97 + 1 + 100 = 198.
  const uint32_t record = (p.view.position - h.headerLength - 1) / h.recordLength;
  const uint32_t recordStart = h.headerLength + 1 + record * h.recordLength;
  const uint32_t at = recordStart + FieldOffset(p, index);
  ViewState& v = p.view;
  // If the pointer's bytes are not in the view buffer, the view moves to the record's start; if
  // they are still not held, nothing is written.
  if (!v.Holds(at) || !v.Holds(at + width - 1)) ViewGoTo(p, recordStart);
  if (!v.Holds(at) || !v.Holds(at + width - 1)) return;
  std::string digits = FormatMemoPointer(static_cast<uint32_t>(p.memo.currentBlock));
  if (binary) {
    // A binary pointer is four little-endian bytes, not digits.
    digits.assign(4, '\0');
    PutLe32(reinterpret_cast<uint8_t*>(digits.data()), static_cast<uint32_t>(p.memo.currentBlock));
  }
  std::copy(digits.begin(), digits.end(), v.dataBuffer.begin() + (at - v.bufferStart));
  p.SetState(BufferDirty);
  ViewRedraw(p);
  // The record form's redraw may cover the memo window: show the memo again.
  ShowMemoText(p, p.memo.lastText);
}

// The text as the window shows it: lines broken at line feeds and at the window's width.
std::vector<std::string> WindowLines(std::string_view text, size_t width, size_t rows) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    // Stops once a row past the limit is started, and the resize drops that row. Width 3, 2 rows
    // and "abcdefg" give "abc" and "def".
    if (lines.size() > rows) break;
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (lines.back().size() == width) lines.emplace_back();
    lines.back() += c;
  }
  lines.resize(std::min(lines.size(), rows));
  return lines;
}

uint32_t SearchLimit(const Program& p) {
  const uint32_t length = p.file.workingHeader.recordLength;
  // Record length 40 gives 40; a length of 200, or no record buffer, gives 60.
  return !p.file.recordBuffer.empty() && length < kSearchTextLimit ? length : kSearchTextLimit;
}

bool MemoHoldsText(const Program& p, uint32_t text, std::string_view needle) {
  // A negative text length counts as 0, and the length is capped at kMemoTextLimit.
  const uint32_t length = std::min<uint32_t>(uint32_t(std::max(p.memo.textLength, 0)), kMemoTextLimit);
  return TextHolds(std::span(p.memo.buffer).subspan(text, length), needle);
}

// The search loop from the memo at `text` on, round to the block the search
// started on: true when a memo holding `needle` is current.
bool SearchMemos(Program& p, int32_t start, uint32_t text, std::string_view needle) {
  MemoAccess& m = p.memo;
  const uint32_t blockBytes = BlockBytes(m.blockSize);
  // The blocks the file covers, a partial last one included: the last memo
  // of a file that ends inside its block is searched too.
  int64_t limit = (int64_t{m.fileSize} + blockBytes - 1) / blockBytes;
  bool wrapped = false;
  p.ui.StatusLine("searching...");
  for (;;) {
    if (MemoHoldsText(p, text, needle)) return true;
    const int32_t before = m.currentBlock;
    // The current memo reaches the limit when its first block plus the blocks it spans reach it.
    bool atLimit = before + MemoBlocksOccupied(m.textLength, blockBytes) >= limit;
    if (!atLimit) {
      p.ui.StatusLine("searching.....");
      text = NextMemo(p);
      // No memo behind this one: the end of the file is reached.
      atLimit = m.currentBlock <= before;
    }
    if (!atLimit) continue;
    if (wrapped) return false;
    // After the first end, the search restarts at the lowest block and the limit becomes the start
    // block, so the second pass stops where the search began. A second end returns false.
    m.savedBlock = m.currentBlock = LowestStepBlock(blockBytes);
    text = ReadMemoBlock(p, m.currentBlock, false);
    wrapped = true;
    limit = start;
  }
}

}  // namespace

bool TextHolds(std::span<const uint8_t> text, std::string_view needle) {
  // An empty needle, or one longer than the text, never matches.
  if (needle.empty() || needle.size() > text.size()) return false;
  return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                     [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }) != text.end();
}

void CloseMemoWindow(Program& p) {
  if (!WindowOpen(p)) return;
  if (p.ui.ScreenKit()) p.ui.ScreenKit()->CloseWindow(p.memo.window);
  p.memo.window = -1;
}

void ShowMemoText(Program& p, uint32_t text) {
  std::vector<uint8_t>& buffer = p.memo.buffer;
  if (text >= buffer.size()) return;
  const uint32_t room = std::min<uint32_t>(kMemoTextLimit, static_cast<uint32_t>(buffer.size()) - text);
  uint32_t end = 0;
  for (; end < room && buffer[text + end] != 0; ++end)
    if (buffer[text + end] == 0x0D) buffer[text + end] = ' ';
  const int32_t length = p.memo.textLength;
  if (length >= 0 && uint32_t(length) < kMemoTextLimit) end = std::min<uint32_t>(end, uint32_t(length));
  Kit* kit = p.ui.ScreenKit();
  // Without a screen or window nothing is drawn, but the buffer has already been changed.
  if (!kit || !kit->GetWindow(p.memo.window)) return;
  const int previous = kit->CurrentWindow();
  const Window& w = *kit->GetWindow(p.memo.window);
  kit->SelectWindow(p.memo.window);
  kit->ClearWindow(p.memo.window);
  const std::string shown(reinterpret_cast<const char*>(buffer.data() + text), end);
  const std::vector<std::string> lines = WindowLines(shown, size_t(w.InnerWidth()), size_t(w.InnerHeight()));
  for (size_t row = 0; row < lines.size(); ++row) kit->WriteIn(p.memo.window, int(row), 0, lines[row], kRoleNormal);
  kit->Refresh();
  ViewPositionLine(p);
  kit->SelectWindow(previous);
}

void MemoSearch(Program& p, bool again) {
  MemoAccess& m = p.memo;
  const int32_t start = m.currentBlock;
  // The view mode bits are saved and put back on every exit, including the early ones.
  const uint32_t saved = p.StateFlags & ViewModeBits;
  const auto restore = [&p, saved] { p.StateFlags = (p.StateFlags & ~ViewModeBits) | saved; };
  p.SetState(ViewerFrozen);
  if (!again) {
    std::string typed = p.view.searchText;
    if (p.ui.InputLine(msg::kSearchTextPrompt, typed, static_cast<int>(SearchLimit(p)), 0) == kInputEscaped) {
      restore();
      return;
    }
    p.view.searchText = typed;
  }
  if (BlockBytes(m.blockSize) == 0) {
    restore();
    p.ui.MessageBox(kMemoZeroBlockSize);
    return;
  }
  // Search again starts from the memo after the current one; a new search starts from the current
  // block.
  const uint32_t first = again ? NextMemo(p) : ReadMemoBlock(p, m.currentBlock, false);
  const bool found = SearchMemos(p, start, first, p.view.searchText);
  restore();
  uint32_t text = m.lastText;
  if (found) {
    p.ui.StatusLine("Found");
  } else {
    // When nothing is found, the memo the search started on is read and shown again.
    m.currentBlock = start;
    text = ReadMemoBlock(p, start, false);
    p.ui.StatusLine("no match");
  }
  ShowMemoText(p, text);
}

int MemoMenuAction(Program& p, bool leaving, int code) {
  Kit* kit = p.ui.ScreenKit();
  const int previous = kit ? kit->CurrentWindow() : -1;
  p.ui.StatusLine("");
  p.ui.ClearBottomRow();
  if (leaving || code == kMemoClose) {
    p.ClearState(MemoView);
    CloseMemoWindow(p);
    ViewRedraw(p);
    ViewPositionLine(p);
    return 1;
  }
  if (code == kMemoShowFieldNames) {
    if (!WindowOpen(p)) ShowFieldNames(p);
  } else if (code >= kMemoSearch && code <= kMemoStoreBlock) {
    if (!WindowOpen(p)) {
      p.ui.MessageBox(kNoMemoWindow);
    } else {
      switch (code) {
        case kMemoSearch: MemoSearch(p, false); break;
        case kMemoSearchAgain: MemoSearch(p, true); break;
        case kMemoPrevious: ShowMemoText(p, PreviousMemo(p)); break;
        case kMemoNext: ShowMemoText(p, NextMemo(p)); break;
        case kMemoStoreBlock: StoreBlockNumber(p); break;
        default: break;
      }
    }
  }
  // The previously selected window is selected again if it still exists.
  if (kit && previous >= 0 && kit->GetWindow(previous)) kit->SelectWindow(previous);
  return -1;
}

}  // namespace vornhelm
