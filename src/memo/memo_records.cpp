#include "memo/memo_records.h"

#include <algorithm>
#include <vector>

#include "access/working_file.h"
#include "program/program.h"

namespace vornhelm {

namespace {

// Bytes read per step: whole records up to this much.
constexpr uint32_t kChunk = 1u << 16;

}  // namespace

void ForEachWholeRecord(Program& p, const MemoRecordVisitor& visit) {
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t length = h.recordLength;
  if (length == 0 || p.file.fileSize <= h.headerLength) return;
  // A record the file holds only in part does not exist for these tools.
  const uint64_t present = (p.file.fileSize - h.headerLength) / length;
  const uint64_t records = std::min<uint64_t>(h.recordCount, present);
  const uint32_t perChunk = std::max<uint32_t>(1, kChunk / length);
  std::vector<uint8_t> chunk(static_cast<size_t>(perChunk) * length);
  WorkingFile file(p);
  for (uint64_t done = 0; done < records;) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(perChunk, records - done));
    const auto bytes = std::span(chunk).first(static_cast<size_t>(n) * length);
    // Whole records lie inside the file, whose size is a 32-bit value.
    const IoResult read = file.Read(static_cast<uint32_t>(h.headerLength + done * length), bytes);
    if (!read.ok() || read.count != bytes.size()) return;
    for (uint32_t r = 0; r < n; ++r)
      if (!visit(static_cast<uint32_t>(done + r + 1), bytes.subspan(static_cast<size_t>(r) * length, length))) return;
    done += n;
  }
}

}  // namespace vornhelm
