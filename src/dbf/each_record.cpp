/*
 * Walks the table's records in file order, reading whole records in chunks of up to 64 KiB through
 * WorkingFile and handing each one to the visitor. The walk stops at the first failed or short
 * read, or when the visitor answers false.
 */
#include "dbf/each_record.h"

#include <algorithm>
#include <vector>

#include "access/working_file.h"
#include "program/program.h"

namespace vornhelm {

namespace {

// Bytes read per step: whole records up to this much.
constexpr uint32_t kChunk = 1u << 16;

}  // namespace

void ForEachRecord(Program& p, LastRecord last, const RecordBytesVisitor& visit) {
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t length = h.recordLength;
  if (length == 0 || p.file.fileSize <= h.headerLength) return;
  const uint32_t data = p.file.fileSize - h.headerLength;
  // kWholeOnly rounds down and kZeroFilled rounds up; with 125 data bytes and records of 50 that
  // is 2 or 3 records.
  const uint64_t present = last == LastRecord::kWholeOnly ? data / length : (uint64_t{data} + length - 1) / length;
  // Never more than the header counts, even when the file holds more.
  const uint64_t records = std::min<uint64_t>(h.recordCount, present);
  // At least one record per chunk, even for records longer than 64 KiB; records of 50 bytes give
  // 1310 per chunk.
  const uint32_t perChunk = std::max<uint32_t>(1, kChunk / length);
  std::vector<uint8_t> chunk(static_cast<size_t>(perChunk) * length);
  WorkingFile file(p);
  for (uint64_t done = 0; done < records;) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(perChunk, records - done));
    const auto bytes = std::span(chunk).first(static_cast<size_t>(n) * length);
    const uint64_t from = h.headerLength + done * length;
    // What the file holds of these records; only the last may be cut short.
    const size_t inFile = static_cast<size_t>(std::min<uint64_t>(bytes.size(), p.file.fileSize - from));
    const IoResult read = file.Read(static_cast<uint32_t>(from), bytes.first(inFile));
    // A failed or short read ends the walk without a report.
    if (!read.ok() || read.count != inFile) return;
    // Only a cut last record under kZeroFilled leaves a tail here; its missing bytes read as zero.
    std::fill(bytes.begin() + inFile, bytes.end(), 0);
    for (uint32_t r = 0; r < n; ++r)
      if (!visit(static_cast<uint32_t>(done + r + 1), bytes.subspan(static_cast<size_t>(r) * length, length))) return;
    done += n;
  }
}

}  // namespace vornhelm
