#include "diagnosis/record_walker.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <system_error>

#include "access/working_file.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/mapped_walk.h"
#include "diagnosis/stripe_screen.h"
#include "diagnosis/walk_pacer.h"

namespace vornhelm {

namespace {

// How many doubtful records the quick test lists per chunk before it leaves
// the rest of the chunk to the full test; keeps the list small whatever the
// record length.
constexpr size_t kFullTestListSize = 4096;

// Reads the data area chunk by chunk; each chunk begins with the partial
// record the one before ended with, so records are whole and in order.
class ChunkReader {
 public:
  ChunkReader(WorkingFile& file, const RecordSpan& span)
      : file_(file), offset_(span.firstOffset), length_(span.recordLength), recordsLeft_(span.records),
        partial_(span.partialRecord),
        // The records and the end-of-file mark; a walk to the end reads all.
        stillNeeded_(span.records == kWalkToEndOfFile ? UINT64_MAX : uint64_t{span.records} * span.recordLength + 1) {
    // Records of length 0 take no bytes: a walk to the end would never end.
    if (length_ == 0 && span.records == kWalkToEndOfFile) recordsLeft_ = 0;
  }

  // Fills `into` with what follows `before` (null for the first chunk).
  // False when it holds no whole record: the records are all read, or the
  // file (or a read) ended first.
  bool Fill(RecordChunk& into, const RecordChunk* before) {
    size_t carry = 0;
    if (before) {
      const size_t used = size_t{before->records} * length_;
      carry = before->held - used;
      std::memcpy(into.bytes.data(), before->bytes.data() + used, carry);
    }
    const size_t room = std::min<uint64_t>(into.bytes.size() - carry, stillNeeded_);
    uint32_t got = 0;
    if (room > 0 && offset_ <= UINT32_MAX) {
      const IoResult r = file_.Read(static_cast<uint32_t>(offset_), std::span(into.bytes).subspan(carry, room));
      if (r.ok()) got = r.count;
    }
    offset_ += got;
    stillNeeded_ -= got;
    into.held = carry + got;
    uint64_t whole = length_ == 0 ? recordsLeft_ : into.held / length_;
    if (got < room && partial_ && length_ > 0 && whole < recordsLeft_) PadPartialRecord(into, whole);
    into.records = static_cast<uint32_t>(std::min<uint64_t>(whole, recordsLeft_));
    if (recordsLeft_ != kWalkToEndOfFile) recordsLeft_ -= into.records;
    return into.records > 0;
  }

  bool recordsLeft() const { return recordsLeft_ > 0; }

 private:
  // The file ended inside a record: zeros make it whole, where the chunk has
  // room (else the next fill, which reads nothing more, does it).
  void PadPartialRecord(RecordChunk& into, uint64_t& whole) const {
    const size_t start = whole * length_;
    if (into.held == start || start + length_ > into.bytes.size()) return;
    std::fill(into.bytes.begin() + static_cast<ptrdiff_t>(into.held),
              into.bytes.begin() + static_cast<ptrdiff_t>(start + length_), 0);
    into.held = start + length_;
    ++whole;
  }

  WorkingFile& file_;
  uint64_t offset_;
  uint32_t length_;
  uint32_t recordsLeft_;
  bool partial_;
  uint64_t stillNeeded_;
};

const uint8_t* RecordAt(const RecordChunk& c, uint32_t index, uint32_t length) {
  return c.bytes.data() + size_t{index} * length;
}

// Lists the records the stripe screen cannot call sound, in whole vectors
// over runs of records; only those reach the full test.
void QuickTest(const StripeScreen& screen, RecordChunk& c) {
  c.needFullTest.clear();
  if (!screen.usable()) {
    c.quickTested = 0;  // every record goes to the full test
    return;
  }
  uint32_t i = screen.NextDoubtful(c.bytes.data(), c.records, 0);
  while (i < c.records && c.needFullTest.size() < kFullTestListSize) {
    c.needFullTest.push_back(i);
    i = screen.NextDoubtful(c.bytes.data(), c.records, i + 1);
  }
  c.quickTested = i;
}

enum class ChunkOutcome { kDone, kStopped, kEscaped };

// Hands the records of the chunk that the quick test could not pass to the
// visitor, in file order. `at` is set to the index in the chunk where the
// walk stopped or Esc was seen.
ChunkOutcome VisitChunk(const StripeScreen& screen, const RecordRules& rules, const RecordChunk& c, uint32_t base, const RecordVisitor& visit,
                        Pacer& pacer, uint32_t& at) {
  const uint32_t length = rules.recordLength;
  uint32_t visits = 0;
  auto one = [&](uint32_t i) {
    at = i;
    if (++visits % kVisitsBetweenPolls == 0 && pacer.Escaped()) return ChunkOutcome::kEscaped;
    return visit(base + i, RecordAt(c, i, length)) ? ChunkOutcome::kDone : ChunkOutcome::kStopped;
  };
  for (const uint32_t i : c.needFullTest)
    if (const ChunkOutcome o = one(i); o != ChunkOutcome::kDone) return o;
  for (uint32_t i = c.quickTested; i < c.records; ++i) {
    if (screen.usable() && screen.NextDoubtful(RecordAt(c, i, length), 1, 0) == 1) continue;
    if (const ChunkOutcome o = one(i); o != ChunkOutcome::kDone) return o;
  }
  return ChunkOutcome::kDone;
}

}  // namespace

RecordPassBuffers::RecordPassBuffers(size_t chunkSize, size_t mappingWindow)
    : chunkSize_(chunkSize), mappingWindow_(mappingWindow) {
  Reserve(chunkSize);
}

void RecordPassBuffers::Reserve(size_t bytes) {
  for (RecordChunk& c : chunks_) {
    if (c.bytes.size() < bytes) c.bytes.assign(bytes, 0);
    c.needFullTest.reserve(kFullTestListSize);
  }
}

RecordWalkResult WalkRecords(WorkingFile& file, const RecordSpan& span, const RecordRules& rules, RecordPassBuffers& buffers,
                       const RecordVisitor& visit, const WalkProbe& probe) {
  const uint32_t length = span.recordLength;
  // A chunk always has room for a carried partial record and a whole one.
  buffers.Reserve(std::max<size_t>(buffers.chunkSize(), 2 * size_t{length} + 1));
  // One thread: the stripe screen keeps up with the reads, and handing chunks
  // to a second core cost more in wake-ups than it saved.
  const StripeScreen screen(rules);
  auto startQuickTest = [&](RecordChunk& c) { QuickTest(screen, c); };

  Pacer pacer(probe);
  RecordWalkResult result;
  RecordSpan rest = span;
  if (WalkMapped(file, rest, screen, buffers, visit, pacer, result)) return result;
  ChunkReader reader(file, rest);
  RecordChunk* current = &buffers.chunk(0);
  RecordChunk* next = &buffers.chunk(1);
  bool more = reader.Fill(*current, nullptr);
  if (more) startQuickTest(*current);
  while (more) {
    more = reader.Fill(*next, current);
    if (more) startQuickTest(*next);
    uint32_t at = 0;
    const ChunkOutcome outcome = VisitChunk(screen, rules, *current, result.walked, visit, pacer, at);
    if (outcome == ChunkOutcome::kDone && !pacer.Escaped()) {
      result.walked += current->records;
      pacer.Progress(result.walked);
      std::swap(current, next);
      continue;
    }
    if (outcome == ChunkOutcome::kDone) {
      result.walked += current->records;
      result.end = RecordWalkEnd::kEscaped;
    } else {
      result.walked += at;
      result.end = outcome == ChunkOutcome::kStopped ? RecordWalkEnd::kStopped : RecordWalkEnd::kEscaped;
    }
    return result;
  }
  result.end = reader.recordsLeft() ? RecordWalkEnd::kFileEnded : RecordWalkEnd::kAllWalked;
  // `current` now holds what followed the last record: the end-of-file mark, if any.
  result.byteAfterHeld = current->held > 0;
  if (result.byteAfterHeld) result.byteAfter = current->bytes[0];
  return result;
}

}  // namespace vornhelm
