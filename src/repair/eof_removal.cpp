#include "repair/eof_removal.h"

#include <algorithm>
#include <cstdio>

#include "program/program.h"
#include "repair/record_position.h"
#include "ui/message_numbers.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// File offsets of the first and the last record start to examine.
struct Range {
  uint32_t first = 0, last = 0;
  bool empty = true;
};

// The range the user chooses; false when the removal was declined.
bool ChooseRange(Program& p, Range& range) {
  const DbfHeader& h = p.file.workingHeader;
  if (!p.Damage(NoEofMark) && p.ui.Confirm(msg::kEofRemovalCountedQuestion, kCentred, kCentred, 1) == kConfirmYes) {
    // A count larger than the file holds must not reach the file's own
    // end-of-file mark, its last byte, nor record starts past the end.
    const uint64_t last = h.headerLength + (uint64_t{h.recordCount} - 1) * h.recordLength;
    range.first = h.headerLength;
    range.empty = h.recordCount == 0 || p.file.fileSize < 2 || range.first > p.file.fileSize - 2;
    if (!range.empty) range.last = static_cast<uint32_t>(std::min<uint64_t>(last, p.file.fileSize - 2));
    return true;
  }
  if (p.ui.Confirm(msg::kEofRemovalToEndQuestion, kCentred, kCentred, 1) != kConfirmYes) {
    p.ui.StatusLine("Operation aborted.");
    return false;
  }
  // The file's last byte is never examined: its end-of-file mark stays.
  range.first = RecordStartPosition(p, RecordOfPosition(p, p.view.position)) - 1;
  range.empty = p.file.fileSize < 2 || range.first > p.file.fileSize - 2;
  if (!range.empty) range.last = range.first + (p.file.fileSize - 2 - range.first) / h.recordLength * h.recordLength;
  return true;
}

// Walks the range a window at a time; each window is written back before the
// next is loaded.
uint32_t Scan(Program& p, const Range& range) {
  const uint32_t length = p.file.workingHeader.recordLength;
  ViewState& v = p.view;
  uint32_t count = 0;
  uint32_t offset = range.first;
  bool loaded = ViewGoTo(p, offset + 1) == 0;
  while (loaded) {
    const uint32_t window = static_cast<uint32_t>(std::min<size_t>(v.dataBuffer.size(), kDataBufferSize));
    const uint32_t limit = static_cast<uint32_t>(std::min<uint64_t>(window, uint64_t{range.last} - offset + 1));
    const uint32_t replaced = ReplaceEofMarks(v.dataBuffer, length, limit);
    if (replaced > 0) p.SetState(BufferDirty);
    count += replaced;
    ViewWriteBack(p, true);
    const uint64_t next = offset + uint64_t{(limit + length - 1) / length} * length;
    if (next > range.last) break;
    offset = static_cast<uint32_t>(next);
    loaded = ViewGoTo(p, offset + 1) == 0;
  }
  return count;
}

}  // namespace

uint32_t ReplaceEofMarks(std::span<uint8_t> window, uint32_t stride, uint32_t limit) {
  uint32_t count = 0;
  const size_t end = std::min<size_t>(limit, window.size());
  for (size_t at = 0; at < end; at += stride)
    if (window[at] == kEofMark) {
      window[at] = ' ';
      ++count;
    }
  return count;
}

void EofRemoval(Program& p) {
  if (!p.State(HeaderValid) || p.file.workingHeader.recordLength == 0) {
    p.ui.MessageBoxApp(msg::kHeaderInvalid);
    return;
  }
  p.ui.PushHelp(kHelpEofRemoval);
  Range range;
  if (!ChooseRange(p, range)) {
    p.ui.PopHelp();
    return;
  }
  uint32_t count = 0;
  p.SetState(ViewerFrozen);
  p.ui.StatusLine("scanning records...");
  if (!range.empty) count = Scan(p, range);
  p.ClearState(ViewerFrozen);
  ViewGoTo(p, p.file.workingHeader.headerLength + 1u);
  p.ui.StatusLine("");
  char text[64];
  std::snprintf(text, sizeof text, "%ld EOF's eliminated from file.", static_cast<long>(count));
  p.ui.MessageBox(text);
  p.ui.PopHelp();
}

}  // namespace vornhelm
