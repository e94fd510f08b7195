#include "diagnosis/mapped_walk.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

#include "access/working_file.h"
#include "diagnosis/stripe_screen.h"
#include "diagnosis/walk_pacer.h"
#include "dos/file_mapping.h"

namespace vornhelm {

namespace {

// One round over a mapped window: from record `from` on, the doubtful records
// copied into `staging` (their indices in `staged`) until it is full; `end`
// is the first record the round did not screen. It runs over mapped bytes
// under the guard, so it allocates nothing and keeps its progress here.
struct Round {
  const StripeScreen* screen;
  const uint8_t* bytes;
  uint32_t records;
  uint32_t length;
  uint8_t* staging;
  uint32_t* staged;
  uint32_t capacity;
  uint32_t from;
  uint32_t count = 0;
  uint32_t end = 0;
};

void StageDoubtful(void* context) {
  Round& r = *static_cast<Round*>(context);
  uint32_t i = r.from;
  while (r.count < r.capacity) {
    i = r.screen->usable() ? r.screen->NextDoubtful(r.bytes, r.records, i) : i;
    if (i >= r.records) break;
    std::memcpy(r.staging + size_t{r.count} * r.length, r.bytes + size_t{i} * r.length, r.length);
    r.staged[r.count++] = i++;
  }
  r.end = std::min(i, r.records);
}

// Moves `rest` and the count past `records` walked records.
void Advance(RecordSpan& rest, RecordWalkResult& result, uint32_t records) {
  rest.firstOffset += records * rest.recordLength;
  if (rest.records != kWalkToEndOfFile) rest.records -= records;
  result.walked += records;
}

}  // namespace

bool WalkMapped(WorkingFile& file, RecordSpan& rest, const StripeScreen& screen, RecordPassBuffers& buffers,
                const RecordVisitor& visit, Pacer& pacer, RecordWalkResult& result) {
  const uint32_t length = rest.recordLength;
  if (length == 0) return false;
  const uint64_t perWindow = std::max<uint64_t>(1, buffers.mappingWindow() / length);
  RecordChunk& staging = buffers.chunk(0);
  staging.needFullTest.resize(std::max<size_t>(staging.needFullTest.capacity(), 1));
  const auto capacity = static_cast<uint32_t>(
      std::min<size_t>(staging.needFullTest.size(), staging.bytes.size() / length));
  while (rest.records > 0) {
    const uint64_t wanted = std::min<uint64_t>(rest.records, perWindow) * length;
    // A chunk or less is read at less cost than it is mapped.
    if (wanted <= buffers.chunkSize() || wanted > UINT32_MAX) return false;
    std::unique_ptr<FileMapping> mapping;
    if (file.Map(rest.firstOffset, static_cast<uint32_t>(wanted), mapping) != kDosOk) return false;
    const std::span<const uint8_t> bytes = mapping->bytes();
    const auto records = static_cast<uint32_t>(bytes.size() / length);
    if (records == 0) return false;
    for (uint32_t at = 0; at < records;) {
      Round round{&screen, bytes.data(), records, length, staging.bytes.data(), staging.needFullTest.data(),
                  capacity, at};
      // Bytes the file no longer holds fault, or read as zeros up to the end
      // of their page: either way the reads take over from the first record
      // not yet visited.
      const uint64_t screenedEnd = uint64_t{rest.firstOffset} + uint64_t{records} * length;
      if (!RunOverMappedBytes(StageDoubtful, &round) || file.SizeNow() < screenedEnd) {
        Advance(rest, result, at);
        return false;
      }
      for (uint32_t k = 0; k < round.count; ++k) {
        const uint32_t i = round.staged[k];
        const bool escaped = (k + 1) % kVisitsBetweenPolls == 0 && pacer.Escaped();
        if (escaped || !visit(result.walked + i, staging.bytes.data() + size_t{k} * length)) {
          result.walked += i;
          result.end = escaped ? RecordWalkEnd::kEscaped : RecordWalkEnd::kStopped;
          return true;
        }
      }
      at = round.end;
    }
    Advance(rest, result, records);
    if (pacer.Escaped()) {
      result.end = RecordWalkEnd::kEscaped;
      return true;
    }
    pacer.Progress(result.walked);
  }
  return false;
}

}  // namespace vornhelm
