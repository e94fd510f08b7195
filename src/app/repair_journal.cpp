/*
 * Records the bytes each observed write replaces, as undo entries. BeforeWrite turns a WriteRecord
 * into entries: a whole-sector entry for a volume write, a cut entry for an empty write, or one
 * entry per differing range plus a tail entry when the file grows. KeepAll appends these entries
 * to the undo file when KeepUndo is on, and flushes them unless the write is held. Only after that
 * does it add them to entries_. SettleHeld flushes held entries later, and Refuse turns an
 * undo-file error into a message and a returned error that stops the write.
 */
#include "app/repair_journal.h"

#include <algorithm>

namespace vornhelm {

namespace {

// Equal bytes between two changes up to which the changes make one range.
constexpr size_t kJoinGap = 8;

// The view borrows the span's storage without copying, so it is valid only while the WriteRecord's
// bytes live.
std::string_view Text(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::vector<ByteRun> DifferingRuns(std::string_view before, std::string_view after) {
  std::vector<ByteRun> runs;
  // Only the common length is compared; bytes past the shorter side are left to the caller's
  // growth entry in BeforeWrite.
  const size_t n = std::min(before.size(), after.size());
  for (size_t i = 0; i < n; ++i) {
    if (before[i] == after[i]) continue;
    // `i` is always past the last run's end, so the subtraction cannot wrap. With run {2,1} and a
    // change at 9, the gap is 9-3=6, which is at most 8, so the run becomes {2,8}; a change at 12
    // gives a gap of 9 and starts a new run.
    if (!runs.empty() && i - (runs.back().start + runs.back().length) <= kJoinGap) {
      runs.back().length = i + 1 - runs.back().start;
    } else {
      runs.push_back({i, 1});
    }
  }
  return runs;
}

int RepairJournal::Refuse(int error) {
  undoFailure_ = "the undo file " + undo_.Path() + " cannot be written (DOS error " + std::to_string(error) +
                 "), so nothing was changed";
  return error;
}

int RepairJournal::KeepAll(std::vector<UndoEntry> entries, bool held) {
  if (keepUndo_ && !entries.empty()) {
    int r = kDosOk;
    // After the first failed Append the rest are skipped, and `r` keeps that first error.
    for (const UndoEntry& e : entries)
      if (r == kDosOk) r = undo_.Append(e);
    // A held write leaves its entries unflushed until SettleHeld.
    if (r == kDosOk && !held) r = undo_.Flush();
    if (r != kDosOk) return Refuse(r);
  }
  // entries_ grows only after the undo file took the entries, so Entries never lists a range whose
  // undo was refused.
  for (UndoEntry& e : entries) entries_.push_back(std::move(e));
  return kDosOk;
}

int RepairJournal::SettleHeld() {
  if (!keepUndo_) return kDosOk;
  const int r = undo_.Flush();
  return r == kDosOk ? r : Refuse(r);
}

int RepairJournal::BeforeWrite(const WriteRecord& r) {
  UndoEntry base;
  // An empty path marks a raw sector write, and its target is the drive name, e.g. "A:".
  base.sectors = r.path.empty();
  base.target = base.sectors ? std::string{r.drive, ':'} : AbsoluteDosPath(dos_, r.path);
  const std::string_view before = Text(r.before), after = Text(r.after);
  if (base.sectors) {
    // Sectors are put back whole.
    if (before == after) return kDosOk;
    UndoEntry e = base;
    e.offset = r.offset;
    e.before = before;
    e.afterLength = static_cast<uint32_t>(after.size());
    e.afterCrc = Crc32(after);
    return KeepAll({std::move(e)}, r.held);
  }
  // Writing nothing over existing bytes is kept as a cut that carries the old bytes and the CRC of
  // no bytes.
  if (after.empty()) {
    if (before.empty()) return kDosOk;
    UndoEntry e = base;
    e.cut = true;
    e.offset = r.offset;
    e.before = before;
    e.afterCrc = Crc32({});
    return KeepAll({std::move(e)}, r.held);
  }
  std::vector<UndoEntry> kept;
  for (const ByteRun& run : DifferingRuns(before, after)) {
    UndoEntry e = base;
    e.offset = r.offset + run.start;
    e.before = before.substr(run.start, run.length);
    e.afterLength = static_cast<uint32_t>(run.length);
    e.afterCrc = Crc32(after.substr(run.start, run.length));
    kept.push_back(std::move(e));
  }
  if (after.size() > before.size()) {
    // The write makes the file longer: the new bytes go again with the cut.
    UndoEntry e = base;
    e.offset = r.offset + before.size();
    e.afterLength = static_cast<uint32_t>(after.size() - before.size());
    e.afterCrc = Crc32(after.substr(before.size()));
    // cutTo holds the old size, so undoing the entry can shorten the file back to it.
    e.cutTo = r.sizeBefore;
    // For example, with sizeBefore 100, offset 110, no old bytes and 5 new ones: afterLength
    // becomes 15, the CRC covers 10 zeros and the 5 bytes, and the offset moves to 100.
    if (e.offset > r.sizeBefore) {
      // A write past the end leaves a gap, which is new as well.
      e.afterLength += static_cast<uint32_t>(e.offset - r.sizeBefore);
      // This must run before the offset is moved to sizeBefore, since the gap length is computed
      // from the old offset.
      e.afterCrc = Crc32(std::string(e.offset - r.sizeBefore, '\0') + std::string(after.substr(before.size())));
      e.offset = r.sizeBefore;
    }
    kept.push_back(std::move(e));
  }
  return KeepAll(std::move(kept), r.held);
}

}  // namespace vornhelm
