#include "repair/fix_records.h"

#include <string>
#include <vector>

#include "access/working_file.h"
#include "dbf/each_record.h"
#include "dbf/window_write_back.h"
#include "diagnosis/record_tests.h"
#include "program/program.h"
#include "repair/fix_record.h"
#include "ui/message_numbers.h"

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
  // Unless the run reaching the end is longer than the last record and no end
  // mark stands after it: one byte lost with the end mark gone into the last
  // record looks just so, every record after the loss shifted.
  if (!shape.endMarkAfterRecords && bad.size() >= 2 && bad.back() == shape.recordCount &&
      bad[bad.size() - 2] == shape.recordCount - 1) {
    size_t first = bad.size() - 1;
    while (first > 0 && bad[first - 1] == bad[first] - 1) --first;
    plan.refusal = "records " + std::to_string(bad[first]) + " to " + std::to_string(shape.recordCount) +
                   " are bad up to the end and no end mark follows them: bytes may have been lost";
    return plan;
  }
  plan.records.assign(bad.begin(), bad.end());
  return plan;
}

TableShape ShapeOf(Program& p) {
  const DbfHeader& h = p.file.workingHeader;
  TableShape s{p.file.fileSize, h.headerLength, h.recordLength, h.recordCount, false};
  const uint64_t end = RecordsEnd(s);
  uint8_t after = 0;
  if (end < s.fileSize) {
    const IoResult read = WorkingFile(p).Read(static_cast<uint32_t>(end), std::span(&after, 1));
    s.endMarkAfterRecords = read.ok() && read.count == 1 && after == kEofMark;
  }
  return s;
}

std::vector<uint32_t> BadRecords(Program& p) {
  std::vector<uint32_t> bad;
  const DbfHeader& h = p.file.workingHeader;
  if (h.recordCount == 0 || h.recordLength == 0) return bad;
  // A last record the file holds in part is tested with zeros for the rest,
  // as the view shows it.
  ForEachRecord(p, LastRecord::kZeroFilled, [&](uint32_t r, std::span<const uint8_t> record) {
    if (CheckRecord(p, record.data()) != 0) bad.push_back(r);
    return true;
  });
  return bad;
}

Outcome FixRecords(Program& p, std::span<const uint32_t> records) {
  // Changes waiting in the window reach the file first, or a later write-back
  // would put the unfixed bytes back.
  if (WriteBackWindow(p, true) != 0) return Outcome::Failed(2, "", msg::kWriteFailed);
  WorkingFile file(p);
  std::vector<uint8_t> record(p.file.workingHeader.recordLength);
  std::string changedLine;
  Outcome done = Outcome::Done(std::to_string(records.size()) + " record(s) fixed.");
  for (const uint32_t r : records) {
    const uint32_t at = RecordStart(p, r) - 1;
    const IoResult read = file.Read(at, record);
    if (!read.ok() || read.count != record.size()) {
      done = Outcome::Failed(3, "record " + std::to_string(r) + " cannot be read");
      break;
    }
    if (FixRecordInPlace(p, record, changedLine) != 0) {
      done = Outcome::Failed(1, "record " + std::to_string(r) + ": the header is corrupt");
      break;
    }
    p.ui.StatusLine(changedLine);
    if (!file.Write(at, record).ok()) {
      done = Outcome::Failed(2, "", msg::kWriteFailed);
      break;
    }
  }
  // The window shows the file as it now is.
  if (p.view.bufferStart != 0 && !file.LoadWindow(p.view.bufferStart).ok()) p.view.bufferEnd = p.view.bufferStart;
  return done;
}

}  // namespace vornhelm
