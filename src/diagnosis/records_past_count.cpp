#include "diagnosis/records_past_count.h"

#include <algorithm>
#include <span>
#include <vector>

#include "access/working_file.h"
#include "diagnosis/record_tests.h"
#include "program/program.h"
#include "program/table_header.h"

namespace vornhelm {

namespace {

constexpr size_t kReadChunk = 64u << 10;

bool LooksLikeRecord(uint8_t flag) { return flag == ' ' || flag == '*'; }

// An end mark ends the table: what lies after it is slack. Blanks before it,
// or instead of it, are padding some writers leave.
bool HarmlessTail(std::span<const uint8_t> tail) {
  for (const uint8_t byte : tail) {
    if (byte == kEofMark) return true;
    if (byte != ' ' && byte != 0) return false;
  }
  return true;
}

// Whether the bytes from `end` on (at most one chunk of them) belong to no
// record and are no end mark either.
bool JunkPastCount(Program& p, uint64_t end) {
  const uint64_t left = p.file.fileSize - end;
  std::vector<uint8_t> tail(static_cast<size_t>(std::min<uint64_t>(left, kReadChunk)));
  if (end > UINT32_MAX) return false;
  const IoResult read = WorkingFile(p).Read(static_cast<uint32_t>(end), tail);
  if (!read.ok()) return false;
  return !HarmlessTail(std::span(tail).first(read.count));
}

}  // namespace

void TestRecordsPastCount(Program& p) {
  DiagnosisState& d = p.diagnosis;
  p.DamageFlags &= ~(CountTooSmall | BytesPastCount);
  d.recordsPastCount = 0;
  d.recordsPastCountSound = false;
  const DbfHeader& h = p.file.workingHeader;
  if (!p.State(HeaderValid) || h.recordLength == 0) return;
  const uint64_t end = h.headerLength + uint64_t{h.recordCount} * h.recordLength;
  if (p.file.fileSize <= end) return;
  const uint64_t past = (p.file.fileSize - end) / h.recordLength;

  const DosHandle handle = p.file.workHandle;
  uint32_t saved = 0, at = 0;
  if (p.dos.Seek(handle, 0, SeekFrom::kCurrent, saved) != kDosOk) return;
  // The handle's position is put back for whoever reads on from it.
  auto restore = [&] {
    if (p.dos.Seek(handle, saved, SeekFrom::kStart, at) != kDosOk) {
      // The finding stands; the next read of the file positions itself.
    }
  };
  if (past == 0) {
    if (JunkPastCount(p, end)) p.DamageFlags |= BytesPastCount;
    restore();
    return;
  }
  const uint32_t damageBefore = p.DamageFlags;
  // An end mark where the first record past the count would start ends the
  // table, unless a sound record follows it: then the mark is a stray one and
  // the records behind it are the table's too.
  bool strayMark = false;
  if (past >= 2 && end <= UINT32_MAX) {
    std::vector<uint8_t> two(2 * size_t{h.recordLength});
    const IoResult read = WorkingFile(p).Read(static_cast<uint32_t>(end), two);
    strayMark = read.ok() && read.count == two.size() && two[0] == kEofMark &&
                LooksLikeRecord(two[h.recordLength]) && CheckRecord(p, two.data() + h.recordLength) == 0;
    p.DamageFlags = damageBefore;
  }
  const uint32_t perChunk = std::max<uint32_t>(1, static_cast<uint32_t>(kReadChunk / h.recordLength));
  std::vector<uint8_t> chunk(size_t{perChunk} * h.recordLength);
  WorkingFile file(p);
  uint64_t tested = 0;
  bool sound = true, first = true;
  while (tested < past) {
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(perChunk, past - tested));
    const uint64_t from = end + tested * h.recordLength;
    if (from > UINT32_MAX) break;
    const IoResult read =
        file.Read(static_cast<uint32_t>(from), std::span(chunk).first(size_t{want} * h.recordLength));
    if (!read.ok()) break;
    const uint32_t whole = read.count / h.recordLength;
    for (uint32_t r = 0; r < whole; ++r) {
      const uint8_t* record = chunk.data() + size_t{r} * h.recordLength;
      if (first && !LooksLikeRecord(record[0]) && !strayMark) {
        const bool junk = JunkPastCount(p, end);
        restore();
        if (junk) p.DamageFlags |= BytesPastCount;
        return;
      }
      first = false;
      const bool flag = LooksLikeRecord(record[0]) || (strayMark && record[0] == kEofMark);
      sound = sound && flag && CheckRecord(p, record) == 0;
    }
    tested += whole;
    if (whole < want) break;
  }
  restore();
  // The record test cleared and set record bits of its own: those belong to
  // the counted records.
  p.DamageFlags = damageBefore;
  if (tested == 0) return;
  p.DamageFlags |= CountTooSmall;
  d.recordsPastCount = static_cast<uint32_t>(std::min<uint64_t>(tested, UINT32_MAX));
  d.recordsPastCountSound = sound && tested == past;
}

}  // namespace vornhelm
