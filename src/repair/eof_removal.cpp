#include "repair/eof_removal.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "program/program.h"
#include "repair/record_position.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kMessageHeaderInvalid = 39;
constexpr int kQuestionHeaderRange = 433;
constexpr int kQuestionToEnd = 434;

constexpr int kMessageWriteShort = 35;

// File offsets of the first and the last record start to examine.
struct Range {
  uint32_t first = 0, last = 0;
  bool empty = true;
};

Range RangeOf(const Program& p, const EofRemovalChoice& choice) {
  const DbfHeader& h = p.file.workingHeader;
  Range range;
  if (choice.range == EofRange::kCounted) {
    // A count larger than the file holds must not reach the file's own
    // end-of-file mark, its last byte, nor record starts past the end.
    const uint64_t last = h.headerLength + (uint64_t{h.recordCount} - 1) * h.recordLength;
    range.first = h.headerLength;
    range.empty = h.recordCount == 0 || p.file.fileSize < 2 || range.first > p.file.fileSize - 2;
    if (!range.empty) range.last = static_cast<uint32_t>(std::min<uint64_t>(last, p.file.fileSize - 2));
    return range;
  }
  // The file's last byte is never examined: its end-of-file mark stays.
  const uint64_t first = h.headerLength + uint64_t{std::max<uint32_t>(choice.fromRecord, 1) - 1} * h.recordLength;
  range.empty = p.file.fileSize < 2 || first > p.file.fileSize - 2;
  if (range.empty) return range;
  range.first = static_cast<uint32_t>(first);
  range.last = range.first + (p.file.fileSize - 2 - range.first) / h.recordLength * h.recordLength;
  return range;
}

// The range the user chooses; false when the removal was declined.
bool ChooseRange(Program& p, EofRemovalChoice& choice) {
  if (!p.Damage(NoEofMark) && p.ui.Confirm(kQuestionHeaderRange, kCentred, kCentred, 1) == kConfirmYes) {
    choice.range = EofRange::kCounted;
    return true;
  }
  if (p.ui.Confirm(kQuestionToEnd, kCentred, kCentred, 1) != kConfirmYes) {
    p.ui.StatusLine("Operation aborted.");
    return false;
  }
  choice.range = EofRange::kRecordToFileEnd;
  choice.fromRecord = RecordOfPosition(p, p.view.position);
  return true;
}

// Walks the range a window at a time; each window is written back before the
// next is loaded. `writeFailed` tells whether a write-back did not go through.
uint32_t Scan(Program& p, const Range& range, bool& writeFailed) {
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
    if (ViewWriteBack(p, true) != 0) writeFailed = true;
    const uint64_t next = offset + uint64_t{(limit + length - 1) / length} * length;
    if (next > range.last) break;
    offset = static_cast<uint32_t>(next);
    loaded = ViewGoTo(p, offset + 1) == 0;
  }
  return count;
}

std::string CountText(uint32_t count) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld EOF's eliminated from file.", static_cast<long>(count));
  return text;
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

Outcome RemoveEofMarks(Program& p, const EofRemovalChoice& choice, uint32_t& count) {
  count = 0;
  if (!p.State(HeaderValid) || p.file.workingHeader.recordLength == 0)
    return Outcome::Failed(1, "", kMessageHeaderInvalid);
  const Range range = RangeOf(p, choice);
  bool writeFailed = false;
  p.SetState(ViewerFrozen);
  if (!range.empty) count = Scan(p, range, writeFailed);
  p.ClearState(ViewerFrozen);
  ViewGoTo(p, p.file.workingHeader.headerLength + 1u);
  if (writeFailed) return Outcome::Failed(3, CountText(count), kMessageWriteShort);
  return Outcome::Done(CountText(count));
}

void EofRemoval(Program& p) {
  if (!p.State(HeaderValid) || p.file.workingHeader.recordLength == 0) {
    p.ui.MessageBoxApp(kMessageHeaderInvalid);
    return;
  }
  p.ui.PushHelp(kHelpEofRemoval);
  EofRemovalChoice choice;
  if (!ChooseRange(p, choice)) {
    p.ui.PopHelp();
    return;
  }
  uint32_t count = 0;
  p.ui.StatusLine("scanning records...");
  // A failed write-back has shown its message already; the count is said either way.
  const Outcome done = RemoveEofMarks(p, choice, count);
  p.ui.StatusLine("");
  p.ui.MessageBox(done.text.empty() ? CountText(count) : done.text);
  p.ui.PopHelp();
}

}  // namespace vornhelm
