#pragma once
// The record pass of check mode: the data area read in large chunks, each
// record tested exactly as if it had been read on its own. On a table of
// more than one chunk the quick test of a chunk runs on a second core while
// the next chunk is read, and only the records it cannot pass come back to
// this thread for the full test.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vornhelm {

struct Program;
class HelperThread;

// Two chunks of this size stay within the second-level cache of either core:
// larger ones measured slower on a 1 GB table, when the helper thread reads
// what the reading thread has just written.
constexpr size_t kRecordPassChunk = 512u << 10;

// A chunk of whole records and what the quick test made of them.
struct RecordChunk {
  std::vector<uint8_t> bytes;  // the storage; its size is the capacity
  size_t held = 0;             // bytes held: a carried partial record, then what was read
  uint32_t records = 0;        // whole records of the table among them
  uint32_t quickTested = 0;    // records [0, quickTested) went through the quick test
  std::vector<uint32_t> needFullTest;  // among those, the ones it could not pass
};

// What the record pass keeps from one table to the next: two chunks, and the
// helper thread once a table has needed it. Their size is fixed by the chunk
// size and the longest record, whatever the size of a table.
class RecordPassBuffers {
 public:
  explicit RecordPassBuffers(size_t chunkSize = kRecordPassChunk);
  ~RecordPassBuffers();

  size_t chunkSize() const { return chunkSize_; }
  RecordChunk& chunk(int i) { return chunks_[i]; }
  // Room for at least `bytes` in both chunks.
  void Reserve(size_t bytes);
  // The helper thread, started on first use; null when no thread can be had.
  HelperThread* Helper();

 private:
  size_t chunkSize_;
  RecordChunk chunks_[2];
  std::unique_ptr<HelperThread> helper_;
  bool helperFailed_ = false;
};

// The record pass over one table whose header loaded sound: the damage bits
// that make it count as damaged, or 0.
uint32_t CheckModeRecordPass(Program& p, RecordPassBuffers& buffers);

}  // namespace vornhelm
