#include "repair/fix_records.h"

#include "diagnosis/record_tests.h"
#include "program/program.h"
#include "ui/message_numbers.h"
#include "repair/fix_record.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

uint64_t RecordsEnd(const TableShape& s) {
  return s.headerLength + uint64_t{s.recordCount} * s.recordLength;
}

uint32_t RecordStart(const Program& p, uint32_t record) {
  const DbfHeader& h = p.file.workingHeader;
  return static_cast<uint32_t>(h.headerLength + uint64_t{record - 1} * h.recordLength + 1);
}

}  // namespace

RecordFixPlan PlanRecordFix(const TableShape& shape, std::span<const uint32_t> bad) {
  RecordFixPlan plan;
  const uint64_t end = RecordsEnd(shape);
  if (shape.fileSize < end) {
    plan.refusal = "the file is shorter than its records: bytes were lost";
    return plan;
  }
  if (shape.fileSize > end + (shape.endMarkAfterRecords ? 1 : 0)) {
    plan.refusal = "the file is longer than its records: bytes were inserted";
    return plan;
  }
  // A run of bad records ends before a record that passed (it is not in the
  // list) or at the end of the file, which lies exactly where the count says:
  // either way the records after the run are in step.
  for (const uint32_t r : bad) {
    if (r == 0 || r > shape.recordCount) {
      plan.refusal = "record " + std::to_string(r) + " lies outside the counted records";
      return plan;
    }
  }
  plan.records.assign(bad.begin(), bad.end());
  return plan;
}

TableShape ShapeOf(Program& p) {
  const DbfHeader& h = p.file.workingHeader;
  TableShape s{p.file.fileSize, h.headerLength, h.recordLength, h.recordCount, false};
  const uint64_t end = RecordsEnd(s);
  if (end < s.fileSize && ViewGoTo(p, static_cast<uint32_t>(end + 1)) == 0 && p.view.Holds(p.view.position))
    s.endMarkAfterRecords = p.view.At(p.view.position) == kEofMark;
  return s;
}

std::vector<uint32_t> BadRecords(Program& p) {
  std::vector<uint32_t> bad;
  RecordScanMode mode(p);
  const DbfHeader& h = p.file.workingHeader;
  if (h.recordCount == 0 || h.recordLength == 0) return bad;
  ViewGoTo(p, h.headerLength + 1u);
  for (uint32_t r = 1; r <= h.recordCount; ++r) {
    if (CheckRecord(p, CurrentRecordBytes(p)) != 0) bad.push_back(r);
    if (r < h.recordCount && ViewMove(p, h.recordLength) != 0) break;
  }
  return bad;
}

Outcome FixRecords(Program& p, std::span<const uint32_t> records) {
  for (const uint32_t r : records) {
    if (ViewWriteBack(p, true) != 0) return Outcome::Failed(2, "", msg::kWriteFailed);
    if (ViewGoTo(p, RecordStart(p, r)) != 0) return Outcome::Failed(3, "record " + std::to_string(r) + " cannot be read");
    if (FixCurrentRecord(p) != 0) return Outcome::Failed(1, "record " + std::to_string(r) + ": the header is corrupt");
    if (ViewWriteBack(p, true) != 0) return Outcome::Failed(2, "", msg::kWriteFailed);
  }
  return Outcome::Done(std::to_string(records.size()) + " record(s) fixed.");
}

}  // namespace vornhelm
