#include "app/batch_steps.h"

#include <algorithm>
#include <optional>

#include "access/working_file.h"
#include "app/headless_diagnosis.h"
#include "app/headless_ui.h"
#include "app/step_findings.h"
#include "dbf/data_area.h"
#include "dbf/data_file_access.h"
#include "dbf/record_count.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/record_walker.h"
#include "dos/read_only_dos.h"
#include "memo/memo_repair.h"
#include "program/program.h"
#include "repair/eof_removal.h"
#include "repair/fix_records.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

StepResult Applied(const Outcome& done) {
  return {done.Ok() ? Step::kApplied : Step::kFailed, done.text};
}

// The count reset takes the records that match from the first one on, up
// to an end mark, as the pattern scan counts them. A record that does not
// match with whole records behind it means the count cannot be told.
// True when every byte from `offset` to the end of the file is an end mark:
// slack, not records.
bool OnlyEndMarksFrom(Program& p, uint64_t offset) {
  std::vector<uint8_t> piece(kDataBufferSize);
  WorkingFile file(p);
  for (;;) {
    if (offset > UINT32_MAX) return true;
    const IoResult read = file.Read(static_cast<uint32_t>(offset), piece);
    if (!read.ok()) return false;
    if (read.count == 0) return true;
    if (std::any_of(piece.begin(), piece.begin() + read.count, [](uint8_t b) { return b != kEofMark; })) return false;
    offset += read.count;
  }
}

// Whether every whole record from `first` (from 0) to the last that fits
// passes the record test, none of them beginning with an end mark.
bool RecordsPassFrom(Program& p, uint32_t first, uint32_t fit) {
  const DbfHeader& h = p.file.workingHeader;
  if (first >= fit) return true;
  const uint64_t offset = h.headerLength + uint64_t{first} * h.recordLength;
  if (offset > UINT32_MAX) return false;
  const RecordRules rules = CheckRecordRules(p);
  RecordPassBuffers buffers;
  WorkingFile file(p);
  const RecordWalkResult walk =
      WalkRecords(file, {static_cast<uint32_t>(offset), h.recordLength, fit - first}, rules, buffers,
                  [&p](uint32_t, const uint8_t* record) { return record[0] != kEofMark && CheckRecord(p, record) == 0; });
  return walk.end != RecordWalkEnd::kStopped && walk.walked == fit - first;
}

// The count reset; `seen`, when the table is still the one it diagnosed,
// spares the walks where its findings tell the same.
StepResult ResetCount(Program& p, const TableDiagnosis* seen) {
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t fit = RecordsThatFit(p.file.fileSize, h.headerLength, h.recordLength);
  const std::optional<PatternCount> known = seen ? StopFromFindings(seen->findings, fit) : std::nullopt;
  const PatternCount scan = known ? *known : CountMatchingRecords(p, false);
  if (scan.stop == PatternStop::kInvalidRecord && scan.matching + 1 < fit)
    return {Step::kNotApplicable, "record " + std::to_string(scan.matching + 1) +
                                      " does not match the header and records follow it"};
  // A mark with records behind it is a stray one: the count must not stop
  // there, or every record after it goes out of sight. When the records
  // behind it pass, the count takes them in and EOF removal clears the
  // mark; otherwise a person decides.
  uint32_t count = scan.matching;
  bool strayMark = false;
  if (scan.stop == PatternStop::kEndMark && scan.matching + 1 < fit &&
      !OnlyEndMarksFrom(p, h.headerLength + uint64_t{scan.matching} * h.recordLength)) {
    if (known ? !NoFindingFrom(seen->findings, scan.matching + 1, fit) : !RecordsPassFrom(p, scan.matching + 1, fit))
      return {Step::kNotApplicable, "record " + std::to_string(scan.matching + 1) +
                                        " begins with an end mark and records follow it"};
    count = fit;
    strayMark = true;
  }
  const Outcome reset = ResetRecordCount(p, count);
  if (reset.code == 2) return {Step::kNotApplicable, reset.text};
  StepResult done = Applied(reset);
  // The diagnosis in between would only send EOF removal over the same
  // records: the marks go now, and the table is written once.
  if (known && strayMark && done.step == Step::kApplied && EofRemovalFollows(p, *seen)) {
    uint32_t removed = 0;
    const Outcome cleared = RemoveEofMarksAt(p, MarkedRecords(seen->findings, count), removed);
    if (!cleared.Ok()) return {Step::kFailed, cleared.text};
    done.also.push_back({kRepairEofRemoval, cleared.text});
  }
  return done;
}

StepResult FixBadRecords(Program& p, const TableDiagnosis* seen) {
  const std::vector<uint32_t> bad =
      seen ? BadRecordsFound(seen->findings, p.file.workingHeader.recordCount) : BadRecords(p);
  const RecordFixPlan plan = PlanRecordFix(ShapeOf(p), bad);
  if (plan.refusal.empty()) return Applied(FixRecords(p, plan.records));
  // Bad "records" made of the end-mark slack behind the last matching
  // record are no records: the count comes from the pattern instead.
  const DbfHeader& h = p.file.workingHeader;
  const PatternCount scan = CountMatchingRecords(p, false);
  if (scan.stop == PatternStop::kEndMark && !bad.empty() && bad.front() > scan.matching &&
      OnlyEndMarksFrom(p, h.headerLength + uint64_t{scan.matching} * h.recordLength)) {
    const Outcome reset = ResetRecordCount(p, scan.matching);
    if (reset.code == 2) return {Step::kNotApplicable, reset.text};
    StepResult done = Applied(reset);
    done.text = "only end marks follow record " + std::to_string(scan.matching) + ". " + done.text;
    return done;
  }
  return {Step::kNotApplicable, plan.refusal};
}

StepResult RepairMemo(Program& p) {
  MemoRepairChoice choice;
  std::string said;
  if (p.State(MemoOpen) && p.memo.blockSize == 0) {
    choice.blockBytes = BlockSizeFromPointers(p);
    if (choice.blockBytes == 0)
      return {Step::kNotApplicable, "the memo header gives a block size of 0 and the memo pointers do not show "
                                    "the right one"};
    said = " Block size " + std::to_string(choice.blockBytes) + " (where the memo pointers land on memo starts).";
  }
  const Outcome done = RepairMemoHeader(p, choice);
  return {done.Ok() ? Step::kApplied : Step::kFailed, done.text + (done.Ok() ? said : "")};
}

// `seen`: the diagnosis of the table as it still is, or null.
StepResult RunCore(Program& p, uint16_t code, const TableDiagnosis* seen) {
  switch (code) {
    case kRepairRecordCount: return ResetCount(p, seen);
    case kRepairEofRemoval: {
      // The counted records only: the file's own end mark is never touched.
      uint32_t count = 0;
      Outcome removed = seen ? RemoveEofMarksAt(p, MarkedRecords(seen->findings, p.file.workingHeader.recordCount), count)
                             : RemoveEofMarks(p, {EofRange::kCounted, 1}, count);
      if (removed.code != 1) ViewGoTo(p, p.file.workingHeader.headerLength + 1u);  // 1: nothing was done
      return Applied(removed);
    }
    case kRepairRecords: return FixBadRecords(p, seen);
    case kRepairMemo: return RepairMemo(p);
    default: return {Step::kNotApplicable, ""};
  }
}

// Whether the working header shows records the file's own does not.
bool HeaderShowsMore(const DataFile& f) {
  const DbfHeader& now = f.workingHeader;
  const DbfHeader& was = f.fileHeader;
  return now.recordCount > was.recordCount || now.headerLength != was.headerLength ||
         now.recordLength != was.recordLength;
}

// The data first, flushed, then the header that makes it visible. A header
// that shows no record the old one did not makes nothing visible: one flush
// then covers both.
Outcome Save(Program& p) {
  DataFile& f = p.file;
  if (ViewWriteBack(p, true) != 0) return Outcome::Failed(1, "the records could not be written");
  const bool dataFirst = !p.State(HeaderDirty) || HeaderShowsMore(f);
  if (const int r = dataFirst ? p.dos.Commit(f.workHandle) : kDosOk; r != kDosOk)
    return Outcome::Failed(1, "the records could not be flushed", 0, r);
  if (p.State(HeaderDirty) && WriteHeader(p, f.workHandle, true) != 0)
    return Outcome::Failed(1, "the header could not be written");
  if (const int r = p.dos.Commit(f.workHandle); r != kDosOk)
    return Outcome::Failed(1, "the header could not be flushed", 0, r);
  if (p.memo.handle > 0) {
    if (const int r = p.dos.Commit(p.memo.handle); r != kDosOk)
      return Outcome::Failed(1, "the memo file could not be flushed", 0, r);
  }
  return Outcome::Done();
}

// Why the memo file the diagnosis found cannot be opened for writing, or empty.
std::string MemoNotWritable(Program& p, const StepTable& table) {
  if (table.memoPath.empty() || p.State(MemoOpen)) return {};
  DosHandle h = 0;
  const int r = p.dos.Open(table.memoPath, OpenMode::kReadWrite, h);
  if (r == kDosOk) {
    if (p.dos.Close(h) != kDosOk) return table.memoPath + ": cannot be closed";
    return table.memoPath + ": cannot be opened with the table";
  }
  return table.memoPath + ": cannot be opened for writing (" + OpenFailureReason(r) + ")";
}

}  // namespace

bool IsSafeRepair(uint16_t code) {
  return code == kRepairRecordCount || code == kRepairEofRemoval || code == kRepairRecords || code == kRepairMemo;
}

StepResult ApplySafeRepair(StepContext& context, const StepTable& table, const TableDiagnosis& seen) {
  const uint16_t code = seen.repair;
  JournalingDos journaled(context.dos, context.journal);
  HeadlessUi ui(journaled);
  Program p(journaled, ui);
  PrepareHeadless(p, context.optionFlags, table.directory, table.name);
  if (std::string reason; OpenTableHeadless(p, reason) != kDosOk)
    return {Step::kFailed, table.Path() + ": cannot be opened for writing (" + reason + ")"};
  if (const std::string why = MemoNotWritable(p, table); !why.empty()) {
    CloseDataFile(p);
    return {Step::kFailed, why};
  }
  // The header and the size tell whether the table is still the one
  // diagnosed; the count reset and EOF removal then start from `seen`.
  const bool unchanged = p.State(HeaderValid) && p.file.workingHeader.recordCount == seen.recordCount &&
                         p.file.fileSize == seen.fileSize;
  const bool listed = (code == kRepairEofRemoval || code == kRepairRecords) &&
                      FindingsCover(seen.findings, p.file.workingHeader.recordCount);
  const bool fromSeen = unchanged && (code == kRepairRecordCount || listed);
  TableDiagnosis d;
  if (!fromSeen) DiagnoseOpenTable(p, ui, context.buffers, d);
  // The step's writes go through together, after one flush of the undo
  // file for them all, when the table is flushed.
  journaled.HoldWrites();
  StepResult result = fromSeen || d.repair == code
                          ? RunCore(p, code, fromSeen ? &seen : nullptr)
                          : StepResult{Step::kNotApplicable, "the table changed meanwhile"};
  if (result.step == Step::kApplied) {
    if (const Outcome saved = Save(p); !saved.Ok()) result = {Step::kFailed, table.Path() + ": " + saved.text};
  } else if (result.step == Step::kFailed) {
    result.text = table.Path() + ": " + result.text;
  }
  if (const int r = journaled.ReleaseWrites(); r != kDosOk && result.step != Step::kFailed)
    result = {Step::kFailed, table.Path() + " could not be written (DOS error " + std::to_string(r) + ")"};
  // Nothing is left to write: the close asks no question.
  p.ClearState(BufferDirty | HeaderDirty);
  CloseDataFile(p);
  if (result.step != Step::kFailed && context.dos.CriticalError())
    result = {Step::kFailed, table.Path() + " could not be written"};
  return result;
}

std::vector<FieldChange> ListChanges(Dos& dos, uint32_t optionFlags, const StepTable& table,
                                     std::span<const UndoEntry> entries, const std::string& target) {
  ReadOnlyDos readOnly(dos);
  HeadlessUi ui(readOnly);
  Program p(readOnly, ui);
  PrepareHeadless(p, optionFlags, table.directory, table.name);
  if (std::string reason; OpenTableHeadless(p, reason) != kDosOk) return {};
  const DosHandle h = p.file.workHandle;
  const std::vector<FieldChange> changes =
      ChangedFields(LayoutOf(p), entries, target, [&](uint64_t offset, uint32_t length, std::string& bytes) {
        bytes.assign(length, '\0');
        uint32_t at = 0, got = 0;
        return readOnly.Seek(h, static_cast<int64_t>(offset), SeekFrom::kStart, at) == kDosOk &&
               readOnly.Read(h, {reinterpret_cast<uint8_t*>(bytes.data()), length}, got) == kDosOk && got == length;
      });
  CloseDataFile(p);
  return changes;
}

std::vector<MemoPointerFinding> BadMemoPointersOf(Dos& dos, uint32_t optionFlags, const StepTable& table) {
  ReadOnlyDos readOnly(dos);
  HeadlessUi ui(readOnly);
  Program p(readOnly, ui);
  PrepareHeadless(p, optionFlags, table.directory, table.name);
  if (std::string reason; OpenTableHeadless(p, reason) != kDosOk) return {};
  std::vector<MemoPointerFinding> found = FindBadMemoPointers(p);
  CloseDataFile(p);
  return found;
}

}  // namespace vornhelm
