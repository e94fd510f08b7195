/*
 * Answers the batch repairs' questions from the record findings of an earlier diagnosis, so the
 * records need not be walked again. Each function scans `found.records` and keeps only the entries
 * whose index falls below a given count. StopFromFindings and FindingsCover trust the list only
 * when the pass was whole and walked at least as many records as asked about. EofRemovalFollows
 * puts the findings together with the working header and with one byte read from the file just
 * past the last counted record.
 */
#include "app/step_findings.h"

#include <algorithm>

#include "access/working_file.h"
#include "program/program.h"

namespace vornhelm {

std::optional<PatternCount> StopFromFindings(const RecordFindings& found, uint32_t fit) {
  // If the pass was not whole, or walked fewer than `fit` records, an unlisted record may still
  // fail, so no stop can be told.
  if (!found.whole || found.walked < fit) return std::nullopt;
  for (const RecordFinding& r : found.records) {
    // A mark on record 0 never stops the scan, and a mark on a failed record counts as a mark.
    // With findings {0 marked, 5 bad}, the result is 5 with kInvalidRecord.
    const bool mark = r.index > 0 && r.endMark;
    if (r.failed || mark) return PatternCount{r.index, mark ? PatternStop::kEndMark : PatternStop::kInvalidRecord};
  }
  return std::nullopt;
}

bool NoFindingFrom(const RecordFindings& found, uint32_t first, uint32_t fit) {
  return std::none_of(found.records.begin(), found.records.end(),
                      [&](const RecordFinding& r) { return r.index >= first && r.index < fit; });
}

std::vector<uint32_t> MarkedRecords(const RecordFindings& found, uint32_t count) {
  std::vector<uint32_t> marked;
  for (const RecordFinding& r : found.records)
    if (r.endMark && r.index < count) marked.push_back(r.index);
  return marked;
}

bool FindingsCover(const RecordFindings& found, uint32_t count) { return found.whole && found.walked >= count; }

std::vector<uint32_t> BadRecordsFound(const RecordFindings& found, uint32_t count) {
  std::vector<uint32_t> bad;
  for (const RecordFinding& r : found.records)
    if (r.failed && r.index < count) bad.push_back(r.index + 1);
  return bad;
}

bool EofRemovalFollows(Program& p, const TableDiagnosis& seen) {
  const DbfHeader& h = p.file.workingHeader;
  if (!seen.headerValid || (seen.damage & (HeaderDamageMask | MemoDamaged)) || p.dos.CriticalError()) return false;
  bool marked = false;
  for (const RecordFinding& r : seen.findings.records) {
    // Stops at the first listed record past the count, so later entries are never looked at.
    if (r.index >= h.recordCount) break;
    if (r.failed) return false;
    marked = marked || r.endMark;
  }
  // Where the counted records end. A header of 66 bytes with 10 records of 20 bytes gives 266; the
  // 64-bit product keeps large counts from wrapping.
  const uint64_t end = h.headerLength + uint64_t{h.recordCount} * h.recordLength;
  if (!marked || end > p.file.fileSize) return false;
  // Nothing follows the records. Otherwise the single byte after them must be the EOF mark.
  if (end == p.file.fileSize) return true;
  uint8_t after = 0;
  const IoResult read = WorkingFile(p).Read(static_cast<uint32_t>(end), std::span(&after, 1));
  return read.ok() && read.count == 1 && after == kEofMark;
}

}  // namespace vornhelm
