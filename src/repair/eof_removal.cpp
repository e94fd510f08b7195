#include "repair/eof_removal.h"

#include <algorithm>
#include <cstdio>

#include "access/working_file.h"
#include "dbf/window_write_back.h"
#include "program/program.h"
#include "repair/record_position.h"
#include "ui/message_numbers.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// Bytes read per step of the scan: whole records, about this many.
constexpr uint32_t kScanChunk = 512u << 10;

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

// Writes the marks replaced in `bytes` (read at `offset`) back, a window's
// length at a time and only from the first to the last change in each; a
// failed write is reported and the rest goes on.
void WriteChanges(Program& p, WorkingFile& file, uint64_t offset, std::span<const uint8_t> bytes,
                  const std::vector<uint32_t>& changed) {
  size_t i = 0;
  while (i < changed.size()) {
    const uint32_t piece = changed[i] / kDataBufferSize;
    size_t j = i;
    while (j + 1 < changed.size() && changed[j + 1] / kDataBufferSize == piece) ++j;
    const auto span = bytes.subspan(changed[i], changed[j] - changed[i] + 1);
    if (!file.Write(static_cast<uint32_t>(offset + changed[i]), span).ok()) p.ui.MessageBoxApp(msg::kWriteFailed);
    i = j + 1;
  }
}

// Walks the range in large chunks of whole records through the working
// file, reading each record start once, and counts the marks replaced.
uint32_t Scan(Program& p, const Range& range) {
  const uint32_t length = p.file.workingHeader.recordLength;
  WorkingFile file(p);
  const uint32_t perChunk = std::max<uint32_t>(1, kScanChunk / length);
  std::vector<uint8_t> chunk(size_t{perChunk} * length);
  std::vector<uint32_t> changed;
  uint32_t count = 0;
  for (uint64_t offset = range.first; offset <= range.last;) {
    const uint32_t records = static_cast<uint32_t>(std::min<uint64_t>(perChunk, (range.last - offset) / length + 1));
    const auto bytes = std::span(chunk).first(size_t{records - 1} * length + 1);
    const IoResult got = file.Read(static_cast<uint32_t>(offset), bytes);
    if (!got.ok() || got.count < bytes.size()) break;
    changed.clear();
    for (uint32_t at = 0; at < bytes.size(); at += length) {
      if (bytes[at] != kEofMark) continue;
      bytes[at] = ' ';
      changed.push_back(at);
    }
    count += static_cast<uint32_t>(changed.size());
    WriteChanges(p, file, offset, bytes, changed);
    offset += uint64_t{records} * length;
  }
  return count;
}

}  // namespace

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
  if (!range.empty) {
    // Changes waiting in the window reach the file first (asking, as any move does).
    WriteBackWindow(p, false);
    count = Scan(p, range);
  }
  p.ClearState(ViewerFrozen);
  ViewGoTo(p, p.file.workingHeader.headerLength + 1u);
  p.ui.StatusLine("");
  char text[64];
  std::snprintf(text, sizeof text, "%ld EOF's eliminated from file.", static_cast<long>(count));
  p.ui.MessageBox(text);
  p.ui.PopHelp();
}

}  // namespace vornhelm
