#include "repair/eof_removal.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "access/working_file.h"
#include "dbf/window_write_back.h"
#include "program/program.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

// Bytes read per step of the scan: whole records, about this many.
constexpr uint32_t kScanChunk = 512u << 10;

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

// Writes the marks replaced in `bytes` (read at `offset`) back, a window's
// length at a time and only from the first to the last change in each; a
// failed write is noted in `writeFailed` and the rest goes on.
void WriteChanges(WorkingFile& file, uint64_t offset, std::span<const uint8_t> bytes,
                  const std::vector<uint32_t>& changed, bool& writeFailed) {
  size_t i = 0;
  while (i < changed.size()) {
    const uint32_t piece = changed[i] / kDataBufferSize;
    size_t j = i;
    while (j + 1 < changed.size() && changed[j + 1] / kDataBufferSize == piece) ++j;
    const auto span = bytes.subspan(changed[i], changed[j] - changed[i] + 1);
    if (!file.Write(static_cast<uint32_t>(offset + changed[i]), span).ok()) writeFailed = true;
    i = j + 1;
  }
}

uint32_t RecordsPerChunk(uint32_t length) { return std::max<uint32_t>(1, kScanChunk / length); }

// Walks the range in large chunks of whole records through the working
// file, reading each record start once, and counts the marks replaced.
// `writeFailed` tells whether a write did not go through.
uint32_t Scan(Program& p, const Range& range, bool& writeFailed) {
  const uint32_t length = p.file.workingHeader.recordLength;
  WorkingFile file(p);
  const uint32_t perChunk = RecordsPerChunk(length);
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
    WriteChanges(file, offset, bytes, changed, writeFailed);
    offset += uint64_t{records} * length;
  }
  return count;
}

// The scan over the starts of `records` alone (from 0, ascending): each
// group of them that falls in one piece of the full scan (a chunk, then a
// window's length) is read and written as that scan would write it, so that
// the file and the journal of its writes come out the same.
uint32_t ScanAt(Program& p, const Range& range, std::span<const uint32_t> records, bool& writeFailed) {
  const DbfHeader& h = p.file.workingHeader;
  const uint64_t chunkBytes = uint64_t{RecordsPerChunk(h.recordLength)} * h.recordLength;
  auto start = [&](size_t i) { return h.headerLength + uint64_t{records[i]} * h.recordLength; };
  WorkingFile file(p);
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> changed;
  uint32_t count = 0;
  for (size_t i = 0; i < records.size();) {
    const uint64_t at = start(i);
    if (at < range.first) {
      ++i;
      continue;
    }
    if (at > range.last) break;
    const uint64_t chunk = range.first + (at - range.first) / chunkBytes * chunkBytes;
    const uint64_t piece = (at - chunk) / kDataBufferSize;
    size_t j = i;
    while (j + 1 < records.size() && start(j + 1) <= range.last && start(j + 1) - chunk < chunkBytes &&
           (start(j + 1) - chunk) / kDataBufferSize == piece)
      ++j;
    bytes.resize(start(j) - at + 1);
    const IoResult got = file.Read(static_cast<uint32_t>(at), bytes);
    if (!got.ok() || got.count < bytes.size()) break;
    changed.clear();
    for (size_t k = i; k <= j; ++k) {
      const uint32_t offset = static_cast<uint32_t>(start(k) - at);
      if (bytes[offset] != kEofMark) continue;
      bytes[offset] = ' ';
      changed.push_back(offset);
    }
    count += static_cast<uint32_t>(changed.size());
    if (!changed.empty()) {
      const auto span = std::span<const uint8_t>(bytes).subspan(changed.front(), changed.back() - changed.front() + 1);
      if (!file.Write(static_cast<uint32_t>(at + changed.front()), span).ok()) writeFailed = true;
    }
    i = j + 1;
  }
  return count;
}

template <typename ScanFn>
Outcome RemoveMarks(Program& p, const EofRemovalChoice& choice, uint32_t& count, ScanFn scan) {
  count = 0;
  if (!p.State(HeaderValid) || p.file.workingHeader.recordLength == 0)
    return Outcome::Failed(1, "", msg::kHeaderInvalid);
  const Range range = RangeOf(p, choice);
  bool writeFailed = false;
  p.SetState(ViewerFrozen);
  if (!range.empty) {
    // Changes waiting in the window reach the file first (asking, as any move does).
    WriteBackWindow(p, false);
    count = scan(range, writeFailed);
  }
  p.ClearState(ViewerFrozen);
  // The window shows the file as it now is.
  if (p.view.bufferStart != 0 && !WorkingFile(p).LoadWindow(p.view.bufferStart).ok())
    p.view.bufferEnd = p.view.bufferStart;
  if (writeFailed) return Outcome::Failed(3, EofCountText(count), msg::kWriteFailed);
  return Outcome::Done(EofCountText(count));
}

}  // namespace

std::string EofCountText(uint32_t count) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld EOF's eliminated from file.", static_cast<long>(count));
  return text;
}

Outcome RemoveEofMarks(Program& p, const EofRemovalChoice& choice, uint32_t& count) {
  return RemoveMarks(p, choice, count, [&p](const Range& range, bool& writeFailed) { return Scan(p, range, writeFailed); });
}

Outcome RemoveEofMarksAt(Program& p, std::span<const uint32_t> records, uint32_t& count) {
  return RemoveMarks(p, {EofRange::kCounted, 1}, count, [&](const Range& range, bool& writeFailed) {
    return ScanAt(p, range, records, writeFailed);
  });
}

}  // namespace vornhelm
