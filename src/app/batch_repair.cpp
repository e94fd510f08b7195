#include "app/batch_repair.h"

#include <algorithm>
#include <set>

#include "app/batch_disk_check.h"
#include "app/headless_diagnosis.h"
#include "app/headless_ui.h"
#include "app/record_pass.h"
#include "app/switches.h"
#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/record_tests.h"
#include "dos/dos_path.h"
#include "memo/memo_header.h"
#include "memo/memo_repair.h"
#include "program/program.h"
#include "repair/eof_removal.h"
#include "repair/fix_record.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kMessageSaveChanges = 46;
constexpr int kMessageWriteHeader = 48;     // write the header into the input file?
constexpr int kQuestionCountedRange = 433;  // EOF removal over the header's records?
constexpr int kQuestionToEndOfFile = 434;   // EOF removal from the current record on?
// Messages that say a write did not go through.
constexpr int kWriteFailures[] = {35, 42, 49, 50, 51};
// One repair can uncover the next (the memo repair comes last of all);
// more rounds than kinds of repair would mean one is not taking.
constexpr int kMaxRounds = 4;
constexpr size_t kCopyChunk = 1u << 20;

struct Table {
  std::string directory;  // a DOS path ending in a separator, or empty
  std::string name;
  std::string Path() const { return directory + name; }
};

// The full-screen program's name of each repair, for the advice.
std::string RepairName(uint16_t code) {
  switch (code) {
    case kRepairEofRemoval: return "EOF removal";
    case kRepairRecords: return "Record repair";
    case kRepairHeader: return "Header repair";
    case kRepairExternal: return "External repair";
    case kRepairUncrossLink: return "Un-cross-link";
    case kRepairMemo: return "Memo repair";
    case kRepairRecordCount: return "Reset record count";
    default: return "Diagnose";
  }
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

enum class Step { kApplied, kNotApplicable, kFailed };
struct StepResult {
  Step step;
  std::string text;  // what was done, or why not
};

// The bad records of the open table, by number.
std::vector<uint32_t> BadRecords(Program& p) {
  std::vector<uint32_t> bad;
  RecordScanMode mode(p);
  const DbfHeader& h = p.file.workingHeader;
  ViewGoTo(p, h.headerLength + 1u);
  for (uint32_t r = 1; r <= h.recordCount; ++r) {
    if (CheckRecord(p, CurrentRecordBytes(p)) != 0) bad.push_back(r);
    if (r < h.recordCount && ViewMove(p, h.recordLength) != 0) break;
  }
  return bad;
}

// Record repair without a person: the automatic fix of each bad record, and
// only where no record has slipped out of step. A bad record between sound
// ones has bytes that are wrong in place; a run of bad records, or a file
// longer or shorter than its records, means bytes were inserted or lost,
// which only a person can re-align.
StepResult FixBadRecords(Program& p) {
  const DbfHeader& h = p.file.workingHeader;
  const uint64_t end = h.headerLength + uint64_t{h.recordCount} * h.recordLength;
  if (p.file.fileSize != end && p.file.fileSize != end + 1)
    return {Step::kNotApplicable, "the file is longer than its records: bytes were inserted"};
  const std::vector<uint32_t> bad = BadRecords(p);
  for (size_t i = 0; i + 1 < bad.size(); ++i)
    if (bad[i + 1] == bad[i] + 1)
      return {Step::kNotApplicable, "records " + std::to_string(bad[i]) + " and " + std::to_string(bad[i + 1]) +
                                        " are both bad: the records need re-alignment"};
  for (const uint32_t r : bad) {
    ViewGoTo(p, h.headerLength + (r - 1) * h.recordLength + 1u);
    if (FixCurrentRecord(p) != 0) return {Step::kNotApplicable, "record " + std::to_string(r) + ": the header is corrupt"};
  }
  return {Step::kApplied, std::to_string(bad.size()) + " record(s) fixed."};
}

// The safe repair of `code` on the open table.
StepResult RunSafeRepair(Program& p, uint16_t code) {
  switch (code) {
    case kRepairRecordCount:
      ExecuteRepair(p, code);
      return {Step::kApplied, ""};
    case kRepairEofRemoval:
      // Its first question (the header's records) is answered Yes.
      EofRemoval(p);
      return {Step::kApplied, ""};
    case kRepairRecords: return FixBadRecords(p);
    case kRepairMemo:
      // Its failures are said in message boxes, which the caller reports.
      return MemoRepair(p) == 0 ? StepResult{Step::kApplied, ""} : StepResult{Step::kFailed, "memo repair failed"};
    default: return {Step::kNotApplicable, ""};
  }
}

bool SafeRepair(uint16_t code) {
  return code == kRepairRecordCount || code == kRepairEofRemoval || code == kRepairRecords || code == kRepairMemo;
}

bool WriteFailed(const HeadlessUi& ui) {
  return std::any_of(ui.appMessages.begin(), ui.appMessages.end(), [](int n) {
    return std::find(std::begin(kWriteFailures), std::end(kWriteFailures), n) != std::end(kWriteFailures);
  });
}

std::string OutputDirectory(std::string directory) {
  if (!directory.empty() && directory.back() != '/' && directory.back() != '\\' && directory.back() != ':')
    // A DOS path goes on with a backslash; a host path (or a bare name) with a slash.
    directory += directory.find('\\') != std::string::npos || directory.find(':') != std::string::npos ? '\\' : '/';
  return directory;
}

class BatchRun {
 public:
  BatchRun(Program& p, const RepairOptions& options)
      : dos_(p.dos), optionFlags_(p.OptionFlags), options_(options),
        outputDirectory_(OutputDirectory(options.outputDirectory)), diskChecks_(p.dos, p.OptionFlags) {}

  int Run(const std::vector<std::string>& arguments);

 private:
  void Print(const std::string& line) { dos_.ConsoleWrite(line + "\n"); }
  void Error(const std::string& text) {
    if (options_.error) options_.error("vornhelm: " + text);
  }
  bool Exists(const std::string& path) {
    FindState find;
    FoundFile found;
    return dos_.FindFirst(path, find, found) == kDosOk;
  }
  bool CheckArguments();
  void Expand(const std::vector<std::string>& arguments);
  void RepairTable(const Table& table);
  std::string Refusal(const std::string& target);
  bool CopyFile(const std::string& from, const std::string& to, std::string& why);
  bool CopyTable(const Table& table, const TableDiagnosis& d, Table& copy, std::string& why);
  void RemoveCopy(const Table& copy, const TableDiagnosis& d);
  StepResult Apply(const Table& target, uint16_t code);

  Dos& dos_;
  uint32_t optionFlags_;
  const RepairOptions& options_;
  std::string outputDirectory_;
  std::vector<uint8_t> buffer_;  // the copy's
  RecordPassBuffers recordPass_;
  FatDriveChecks diskChecks_;
  std::vector<Table> tables_;
  std::vector<std::string> written_;  // copies made in this run
  int missing_ = 0, sound_ = 0, repaired_ = 0, person_ = 0, trouble_ = 0;
};

bool BatchRun::CheckArguments() {
  if (options_.inPlace == !options_.outputDirectory.empty()) {
    Error(options_.inPlace ? "--repair takes --output-dir=DIR or --in-place, not both"
                           : "--repair needs --output-dir=DIR or --in-place");
    return false;
  }
  if (!options_.inPlace) {
    FindState find;
    FoundFile found;
    if (dos_.FindFirst(outputDirectory_ + "*.*", find, found) == kDosPathNotFound) {
      Error("--output-dir=" + options_.outputDirectory + ": no such directory");
      return false;
    }
  }
  return true;
}

// Every name and pattern becomes its tables, before anything is written, so
// that no copy can land on a table still to be read.
void BatchRun::Expand(const std::vector<std::string>& arguments) {
  for (const std::string& spec : arguments) {
    if (IsSwitch(spec)) continue;
    const PathParts parts = SplitPath(spec);
    FindState find;
    FoundFile found;
    if (dos_.FindFirst(spec, find, found) != kDosOk) {
      Error(spec + ": no such file");
      ++missing_;
      continue;
    }
    do tables_.push_back({parts.drive + parts.directory, found.name});
    while (dos_.FindNext(find, found) == kDosOk);
  }
}

// Why no copy may be written at `target`; empty when it may. A path that
// does not exist yet is neither an input nor an earlier copy.
std::string BatchRun::Refusal(const std::string& target) {
  if (!Exists(target)) return {};
  for (const Table& t : tables_) {
    for (const std::string& input :
         {t.Path(), MemoPathFor(t.directory, t.name, MemoDialect::kDbase3),
          MemoPathFor(t.directory, t.name, MemoDialect::kFoxPro)})
      if (dos_.SameFile(target, input)) return target + " is an input of this run";
  }
  for (const std::string& w : written_)
    if (dos_.SameFile(target, w)) return target + " was written earlier in this run";
  if (!options_.force) return target + " exists (--force replaces it)";
  return {};
}

bool BatchRun::CopyFile(const std::string& from, const std::string& to, std::string& why) {
  DosHandle in = 0, out = 0;
  if (const int r = dos_.Open(from, OpenMode::kRead, in); r != kDosOk) {
    why = from + ": " + OpenFailureReason(r);
    return false;
  }
  if (const int r = dos_.Create(to, out); r != kDosOk) {
    dos_.Close(in);
    why = to + ": cannot be created (" + OpenFailureReason(r) + ")";
    return false;
  }
  if (buffer_.size() < kCopyChunk) buffer_.resize(kCopyChunk);
  bool ok = true;
  for (;;) {
    uint32_t got = 0, put = 0;
    if (dos_.Read(in, buffer_, got) != kDosOk) ok = false;
    if (!ok || got == 0) break;
    if (dos_.Write(out, std::span(buffer_).first(got), put) != kDosOk || put != got) {
      ok = false;
      break;
    }
  }
  ok = dos_.Close(out) == kDosOk && ok;
  dos_.Close(in);
  if (!ok) {
    dos_.Delete(to);
    why = to + ": could not be written";
  }
  return ok;
}

// The table and its memo file into the output directory.
bool BatchRun::CopyTable(const Table& table, const TableDiagnosis& d, Table& copy, std::string& why) {
  copy = {outputDirectory_, table.name};
  std::string memoTarget;
  FindState find;
  FoundFile memo;
  if (!d.memoPath.empty() && dos_.FindFirst(d.memoPath, find, memo) == kDosOk)
    memoTarget = outputDirectory_ + memo.name;
  for (const std::string& target : {copy.Path(), memoTarget}) {
    if (target.empty()) continue;
    why = Refusal(target);
    if (!why.empty()) return false;
  }
  if (!CopyFile(table.Path(), copy.Path(), why)) return false;
  if (!memoTarget.empty() && !CopyFile(d.memoPath, memoTarget, why)) {
    dos_.Delete(copy.Path());
    return false;
  }
  written_.push_back(copy.Path());
  if (!memoTarget.empty()) written_.push_back(memoTarget);
  return true;
}

void BatchRun::RemoveCopy(const Table& copy, const TableDiagnosis& d) {
  dos_.Delete(copy.Path());
  if (!d.memoPath.empty()) {
    FindState find;
    FoundFile memo;
    const PathParts parts = SplitPath(d.memoPath);
    if (dos_.FindFirst(copy.directory + parts.name + parts.extension, find, memo) == kDosOk)
      dos_.Delete(copy.directory + memo.name);
  }
}

// Opens `target` for writing, diagnoses it again (the repairs work from the
// diagnosis's findings), runs the repair of `code` and closes the table.
StepResult BatchRun::Apply(const Table& target, uint16_t code) {
  HeadlessUi ui(dos_);
  Program p(dos_, ui);
  PrepareHeadless(p, optionFlags_, target.directory, target.name);
  ui.Answer(kMessageSaveChanges, kConfirmYes);
  ui.Answer(kMessageWriteHeader, kConfirmYes);
  ui.Answer(kQuestionCountedRange, kConfirmYes);
  ui.Answer(kQuestionToEndOfFile, kConfirmNo);
  if (std::string reason; OpenTableHeadless(p, reason) != kDosOk)
    return {Step::kFailed, target.Path() + ": cannot be opened for writing (" + reason + ")"};
  TableDiagnosis d;
  DiagnoseOpenTable(p, ui, recordPass_, false, d);
  StepResult result = d.repair == code ? RunSafeRepair(p, code)
                                       : StepResult{Step::kNotApplicable, "the table changed meanwhile"};
  CloseDataFile(p);
  if (WriteFailed(ui) || dos_.CriticalError())
    return {Step::kFailed, target.Path() + " could not be written: " + Joined(ui.boxes)};
  if (result.step == Step::kFailed)
    return {Step::kFailed, target.Path() + ": " + result.text + (ui.boxes.empty() ? "" : ": " + Joined(ui.boxes))};
  if (result.step == Step::kApplied) {
    std::vector<std::string> said = ui.boxes;
    if (!result.text.empty()) said.push_back(result.text);
    result.text = Joined(said);
  }
  return result;
}

void BatchRun::RepairTable(const Table& table) {
  Print("table " + table.Path());
  if (const FatDriveChecks::ChainDamage disk = diskChecks_.Check(table.directory, table.name); !disk.repair.empty()) {
    Print(" Result: left alone; run " + disk.repair + " in the full-screen program (" + disk.why + ").");
    ++person_;
    return;
  }
  TableDiagnosis d = DiagnoseTable(dos_, optionFlags_, table.directory, table.name, recordPass_);
  if (!d.readable) {
    Print(" Result: cannot be read: " + d.reason + ".");
    ++trouble_;
    return;
  }
  for (const std::string& line : d.report) Print(line);
  if (d.repair == kRepairNotNeeded) {
    Print(" Result: sound, nothing to do.");
    ++sound_;
    return;
  }

  Table target = table;
  bool copied = false, changed = false;
  std::set<uint16_t> tried;
  std::string why;
  for (int round = 0; round < kMaxRounds && d.repair != kRepairNotNeeded; ++round) {
    const uint16_t code = d.repair;
    if (!SafeRepair(code) || tried.count(code)) break;
    tried.insert(code);
    if (!options_.inPlace && !copied) {
      if (!CopyTable(table, d, target, why)) {
        Print(" Result: not repaired: " + why + ".");
        ++trouble_;
        return;
      }
      copied = true;
    }
    const StepResult step = Apply(target, code);
    if (step.step == Step::kFailed) {
      if (copied) RemoveCopy(target, d);
      Print(" Result: not repaired: " + step.text + ".");
      ++trouble_;
      return;
    }
    if (step.step == Step::kNotApplicable) {
      why = step.text;
      break;
    }
    changed = true;
    Print(" Done: " + RepairName(code) + (step.text.empty() ? "." : ": " + step.text));
    d = DiagnoseTable(dos_, optionFlags_, target.directory, target.name, recordPass_);
    if (!d.readable) break;
  }
  if (copied && !changed) RemoveCopy(target, d);
  const std::string where = !changed ? "" : copied ? "; written to " + target.Path() : "; repaired in place";
  if (d.readable && d.repair == kRepairNotNeeded) {
    Print(" Result: repaired" + where + ".");
    ++repaired_;
    return;
  }
  if (changed) {
    Print(" After the repair:");
    for (const std::string& line : d.report) Print(line);
  }
  Print(" Result: " + std::string(changed ? "partly repaired" : "left alone") + where + "; run " +
        RepairName(d.repair) + " in the full-screen program" + (why.empty() ? "" : " (" + why + ")") + ".");
  ++person_;
}

int BatchRun::Run(const std::vector<std::string>& arguments) {
  if (!CheckArguments()) return kRepairExitTrouble;
  Expand(arguments);
  if (tables_.empty() && missing_ == 0) {
    Error("--repair: no files given (see --help)");
    return kRepairExitTrouble;
  }
  for (const Table& table : tables_) RepairTable(table);
  trouble_ += missing_;
  Print("");
  Print(" " + std::to_string(tables_.size()) + " table(s): " + std::to_string(sound_) + " sound, " +
        std::to_string(repaired_) + " repaired, " + std::to_string(person_) + " need the full-screen program, " +
        std::to_string(trouble_) + " could not be read or written.");
  if (trouble_ > 0) return kRepairExitTrouble;
  return person_ > 0 ? kRepairExitPerson : kRepairExitSound;
}

}  // namespace

int BatchRepair(Program& p, const std::vector<std::string>& arguments, const RepairOptions& options) {
  return BatchRun(p, options).Run(arguments);
}

}  // namespace vornhelm
