#pragma once
// The record pass of check mode: every record tested exactly as if it had
// been read on its own. Runs of records are screened by the stripe screen
// (diagnosis/stripe_screen.h) and only the records it cannot call sound get
// the full test. Host files are read in place through mapped windows; other
// drives, and a file cut short during the pass, through reads in chunks.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vornhelm {

struct Program;

// Reads of this size keep the chunk in the second-level cache while its
// records are tested.
constexpr size_t kRecordPassChunk = 512u << 10;

// What the record pass keeps from one table to the next: the chunk that
// reads land in, and the copy a mapped record is tested from. Their size is
// fixed by the chunk size and the longest record, whatever the size of a
// table.
class RecordPassBuffers {
 public:
  explicit RecordPassBuffers(size_t chunkSize = kRecordPassChunk);

  size_t chunkSize() const { return chunkSize_; }
  std::vector<uint8_t>& chunk() { return chunk_; }
  std::vector<uint8_t>& record() { return record_; }
  // Room for at least `bytes` in the chunk and a record of `recordLength`.
  void Reserve(size_t bytes, size_t recordLength);

 private:
  size_t chunkSize_;
  std::vector<uint8_t> chunk_;
  std::vector<uint8_t> record_;
};

// The record pass over one table whose header loaded sound: the damage bits
// that make it count as damaged, or 0.
uint32_t CheckModeRecordPass(Program& p, RecordPassBuffers& buffers);

}  // namespace vornhelm
