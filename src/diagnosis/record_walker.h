#pragma once
// The one walk over a table's records: the data area read in large chunks
// through the working file, each record seen whole and in file order, each
// chunk first through the stripe screen (stripe_screen.h) so that only the
// records it cannot call sound reach the caller. Check mode, the
// diagnosis, the continued check, the pattern scan and batch repair all walk
// through here, so the end of the records is found one way for all of them.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vornhelm {

class WorkingFile;
struct RecordRules;

// Reads of this size keep the chunk in the second-level cache while its
// records are screened.
constexpr size_t kRecordPassChunk = 512u << 10;
// Where the drive maps the file, the records are screened in place through
// windows of this size: no copy, and few enough pages mapped at a time that
// the memory used does not grow with the table.
constexpr size_t kMappingWindow = 8u << 20;

// A chunk of whole records and what the quick test made of them.
struct RecordChunk {
  std::vector<uint8_t> bytes;  // the storage; its size is the capacity
  size_t held = 0;             // bytes held: a carried partial record, then what was read
  uint32_t records = 0;        // whole records of the walk among them
  uint32_t quickTested = 0;    // records [0, quickTested) went through the quick test
  std::vector<uint32_t> needFullTest;  // among those, the ones it could not pass
};

// What the walk keeps from one table to the next: two chunks. Their size is fixed by the chunk size
// and the longest record, whatever the size of a table.
class RecordPassBuffers {
 public:
  explicit RecordPassBuffers(size_t chunkSize = kRecordPassChunk, size_t mappingWindow = kMappingWindow);

  size_t chunkSize() const { return chunkSize_; }
  size_t mappingWindow() const { return mappingWindow_; }
  RecordChunk& chunk(int i) { return chunks_[i]; }
  // Room for at least `bytes` in both chunks.
  void Reserve(size_t bytes);

 private:
  size_t chunkSize_;
  size_t mappingWindow_;
  RecordChunk chunks_[2];
};

// As many records as the file holds.
constexpr uint32_t kWalkToEndOfFile = UINT32_MAX;

struct RecordSpan {
  uint32_t firstOffset = 0;   // file offset of the first record walked
  uint32_t recordLength = 0;
  uint32_t records = 0;       // at most this many (kWalkToEndOfFile: no limit)
  // Whether a last record that the file holds only in part is walked, its
  // missing bytes read as zero, the way the view window shows the bytes past
  // the end: the record passes of the full-screen program test it so, check
  // mode counts it as missing.
  bool partialRecord = false;
};

enum class RecordWalkEnd {
  kAllWalked,  // every record asked for was walked
  kFileEnded,  // the file (or a read) ended first
  kStopped,    // the visitor stopped the walk
  kEscaped,    // the person pressed Esc
};

struct RecordWalkResult {
  RecordWalkEnd end = RecordWalkEnd::kAllWalked;
  // Records walked: those before the stop (the stopping record is not
  // counted), or before the point where Esc was seen.
  uint32_t walked = 0;
  // Whether the file holds a byte right after the last record walked, and
  // that byte (the end-of-file mark, if any). Only for kAllWalked and kFileEnded.
  bool byteAfterHeld = false;
  uint8_t byteAfter = 0;
};

// For the interactive callers: whether Esc was pressed, and where the walk
// stands. The keyboard is looked at between chunks and every few thousand
// records, never per record, and no sooner than `pollInterval` after the last
// look (a look can cost a terminal round trip); progress is told a few times
// a second at most.
struct WalkProbe {
  std::function<bool()> escapePressed;
  std::function<void(uint32_t walked)> progress;
  std::chrono::milliseconds pollInterval{50};
};

// Called for each record the quick test could not pass, in file order, with
// its index in the walk (0 for the first record walked). Returns false to
// stop the walk there. Records the quick test passes have no damage.
using RecordVisitor = std::function<bool(uint32_t index, const uint8_t* record)>;

RecordWalkResult WalkRecords(WorkingFile& file, const RecordSpan& span, const RecordRules& rules, RecordPassBuffers& buffers,
                       const RecordVisitor& visit, const WalkProbe& probe = {});

}  // namespace vornhelm
