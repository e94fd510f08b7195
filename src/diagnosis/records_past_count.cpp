#include "diagnosis/records_past_count.h"

#include <algorithm>
#include <vector>

#include "diagnosis/record_tests.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr size_t kReadChunk = 64u << 10;

bool LooksLikeRecord(uint8_t flag) { return flag == ' ' || flag == '*'; }

}  // namespace

void TestRecordsPastCount(Program& p) {
  DiagnosisState& d = p.diagnosis;
  p.DamageFlags &= ~CountTooSmall;
  d.recordsPastCount = 0;
  d.recordsPastCountSound = false;
  const DbfHeader& h = p.file.workingHeader;
  if (!p.State(HeaderValid) || h.recordLength == 0) return;
  const uint64_t end = h.headerLength + uint64_t{h.recordCount} * h.recordLength;
  if (p.file.fileSize <= end) return;
  const uint64_t past = (p.file.fileSize - end) / h.recordLength;
  if (past == 0) return;

  const DosHandle handle = p.file.workHandle;
  uint32_t saved = 0, at = 0;
  if (p.dos.Seek(handle, 0, SeekFrom::kCurrent, saved) != kDosOk) return;
  const uint32_t damageBefore = p.DamageFlags;
  const uint32_t perChunk = std::max<uint32_t>(1, static_cast<uint32_t>(kReadChunk / h.recordLength));
  std::vector<uint8_t> chunk(size_t{perChunk} * h.recordLength);
  p.dos.Seek(handle, static_cast<int64_t>(end), SeekFrom::kStart, at);
  uint64_t tested = 0;
  bool sound = true, first = true;
  while (tested < past) {
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(perChunk, past - tested));
    uint32_t got = 0;
    if (p.dos.Read(handle, std::span(chunk).first(size_t{want} * h.recordLength), got) != kDosOk) break;
    const uint32_t whole = got / h.recordLength;
    for (uint32_t r = 0; r < whole; ++r) {
      const uint8_t* record = chunk.data() + size_t{r} * h.recordLength;
      if (first && !LooksLikeRecord(record[0])) {
        p.dos.Seek(handle, saved, SeekFrom::kStart, at);
        return;
      }
      first = false;
      sound = sound && LooksLikeRecord(record[0]) && CheckRecord(p, record) == 0;
    }
    tested += whole;
    if (whole < want) break;
  }
  p.dos.Seek(handle, saved, SeekFrom::kStart, at);
  // The record test cleared and set record bits of its own: those belong to
  // the counted records.
  p.DamageFlags = damageBefore;
  if (tested == 0) return;
  p.DamageFlags |= CountTooSmall;
  d.recordsPastCount = static_cast<uint32_t>(std::min<uint64_t>(tested, UINT32_MAX));
  d.recordsPastCountSound = sound && tested == past;
}

}  // namespace vornhelm
