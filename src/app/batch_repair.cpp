/*
 * Runs --repair over names and patterns. BatchRun first checks that exactly one of --output-dir
 * and --in-place was given, making a missing output directory one level deep. It then expands
 * every argument to its tables before writing anything, repairs each table in turn, and returns
 * the report's summary as the exit code. Each table goes through the disk-chain check, a diagnosis
 * and up to kMaxRounds repairs, each followed by a new diagnosis. With --output-dir, the table and
 * memo are staged under temporary names and published only once changed; --in-place journals
 * changes into an undo file.
 */
#include "app/batch_repair.h"

#include <set>

#include "app/ambiguous_name.h"
#include "app/batch_disk_check.h"
#include "app/batch_report.h"
#include "app/batch_steps.h"
#include "app/headless_diagnosis.h"
#include "app/record_pass.h"
#include "app/repair_journal.h"
#include "app/staged_copy.h"
#include "app/switches.h"
#include "dos/dos_path.h"
#include "dbf/memo_header.h"
#include "program/program.h"

namespace vornhelm {

namespace {

// Bytes no record holds may be a record cut short or junk; which, and
// whether to keep them, is for a person to judge.
constexpr const char* kBytesPastCountAdvice =
    "the bytes after the last record belong to no record: look at them in the full-screen program";

// One repair can uncover the next (the memo repair comes last of all);
// more rounds than kinds of repair would mean one is not taking.
constexpr int kMaxRounds = 4;

struct Table {
  std::string directory;  // a DOS path ending in a separator, or empty
  std::string name;
  std::string Path() const { return directory + name; }
};

// Adds a separator unless one or a drive colon ends the path: "out" gives "out/", "C:\OUT" gives
// "C:\OUT\", and "C:" stays as it is.
std::string OutputDirectory(std::string directory) {
  if (!directory.empty() && directory.back() != '/' && directory.back() != '\\' && directory.back() != ':')
    // A DOS path goes on with a backslash; a host path (or a bare name) with a slash.
    directory += directory.find('\\') != std::string::npos || directory.find(':') != std::string::npos ? '\\' : '/';
  return directory;
}

// Why no copy may be written at a path: nothing, a file that --force may
// replace, or an input or earlier copy of the run, which nothing replaces.
struct Refusal {
  std::string text;
  bool needsForce = false;
};

class BatchRun {
 public:
  // The output directory is normalised once here, so every target is outputDirectory_ plus a table
  // or memo name.
  BatchRun(Program& p, const RepairOptions& options)
      : dos_(p.dos), optionFlags_(p.OptionFlags), options_(options),
        outputDirectory_(OutputDirectory(options.outputDirectory)), report_(p.dos, options.json),
        diskChecks_(p.dos, p.OptionFlags) {}

  int Run(const std::vector<std::string>& arguments);

 private:
  void Error(const std::string& text) {
    if (options_.error) options_.error("vornhelm: " + text);
  }
  bool Exists(const std::string& path) {
    FindState find;
    FoundFile found;
    return dos_.FindFirst(path, find, found) == kDosOk;
  }
  bool CheckArguments();
  bool MakeOutputDirectory();
  void Expand(const std::vector<std::string>& arguments);
  void RepairTable(const Table& table);
  Refusal RefusalAt(const std::string& target);
  bool StageCopy(const Table& table, const TableDiagnosis& d, StagedCopy& staged, StepTable& target,
                 TableReport& out);

  Dos& dos_;
  uint32_t optionFlags_;
  // Held by reference, so the options must outlive the run; BatchRepair's temporary BatchRun ends
  // before it returns.
  const RepairOptions& options_;
  std::string outputDirectory_;
  BatchReport report_;
  RecordPassBuffers recordPass_;
  FatDriveChecks diskChecks_;
  std::vector<Table> tables_;
  std::vector<std::string> written_;  // copies made in this run
  // Arguments that named no table; they go into the summary and keep a run of only bad names from
  // reading as "no files given".
  int missing_ = 0;
};

bool BatchRun::CheckArguments() {
  // Both flags or neither give equal sides, for example inPlace true with a directory given.
  if (options_.inPlace == !options_.outputDirectory.empty()) {
    Error(options_.inPlace ? "--repair takes --output-dir=DIR or --in-place, not both"
                           : "--repair needs --output-dir=DIR or --in-place");
    return false;
  }
  if (!options_.inPlace) {
    FindState find;
    FoundFile found;
    // Only kDosPathNotFound leads to MakeDirectory; any other result, no match included, lets the
    // run go on.
    if (dos_.FindFirst(outputDirectory_ + "*.*", find, found) == kDosPathNotFound) return MakeOutputDirectory();
  }
  return true;
}

// A missing output directory is made, but only one level of it: a parent
// that is missing too is more likely a typing slip than a wish.
bool BatchRun::MakeOutputDirectory() {
  const std::string option = "--output-dir=" + options_.outputDirectory;
  // The separator OutputDirectory added is dropped for MakeDirectory.
  switch (const int r = dos_.MakeDirectory(outputDirectory_.substr(0, outputDirectory_.size() - 1))) {
    case kDosOk:
      Error(option + ": directory created");
      return true;
    case kDosFileExists: Error(option + ": not a directory"); return false;
    case kDosPathNotFound:
    case kDosFileNotFound: Error(option + ": no such directory, nor its parent"); return false;
    default: Error(option + ": no such directory, and it cannot be made (" + OpenFailureReason(r) + ")"); return false;
  }
}

// Every name and pattern becomes its tables, before anything is written, so
// that no copy can land on a table still to be read.
void BatchRun::Expand(const std::vector<std::string>& arguments) {
  for (const std::string& spec : arguments) {
    if (IsSwitch(spec)) continue;
    const PathParts parts = SplitPath(spec);
    FindState find;
    FoundFile found;
    const int looked = dos_.FindFirst(spec, find, found);
    // Several names matching only by case: they are listed, the argument counts as missing, and no
    // table is taken.
    if (looked == kDosAmbiguousName) {
      Error(AmbiguousNameText(spec, find));
      ++missing_;
      continue;
    }
    if (looked != kDosOk) {
      Error(spec + ": " + (HasWildcard(spec) ? "no such file" : MissingReason(dos_, spec)));
      ++missing_;
      continue;
    }
    // A do-while loop, because FindFirst already returned the first match; each table keeps the
    // argument's own drive and directory text.
    do tables_.push_back({parts.drive + parts.directory, found.name});
    while (dos_.FindNext(find, found) == kDosOk);
  }
}

Refusal BatchRun::RefusalAt(const std::string& target) {
  // A target that does not exist is always free.
  if (!Exists(target)) return {};
  for (const Table& t : tables_) {
    // The target may be no table of the run and neither memo name of it in either dialect,
    // compared through SameFile.
    for (const std::string& input :
         {t.Path(), MemoPathFor(t.directory, t.name, MemoDialect::kDbase3),
          MemoPathFor(t.directory, t.name, MemoDialect::kFoxPro)})
      if (dos_.SameFile(target, input)) return {target + " is an input of this run"};
  }
  for (const std::string& w : written_)
    if (dos_.SameFile(target, w)) return {target + " was written earlier in this run"};
  // Only an existing file that is neither an input nor an earlier copy can be replaced, and only
  // with --force; needsForce makes the result one for a person rather than trouble.
  if (!options_.force) return {target + " exists (--force replaces it)", true};
  return {};
}

// The table and its memo file, copied under temporary names into the output
// directory; `target` becomes the copy.
bool BatchRun::StageCopy(const Table& table, const TableDiagnosis& d, StagedCopy& staged, StepTable& target,
                         TableReport& out) {
  std::string memoName;
  FindState find;
  FoundFile memo;
  // memoName stays empty when the table names no memo or none is found, and then only the table is
  // staged.
  if (!d.memoPath.empty() && dos_.FindFirst(d.memoPath, find, memo) == kDosOk) memoName = memo.name;
  // Both names are checked before anything is staged, so a refusal writes nothing.
  for (const std::string& name : {table.name, memoName}) {
    if (name.empty()) continue;
    const Refusal refusal = RefusalAt(outputDirectory_ + name);
    if (refusal.text.empty()) continue;
    out.Finish(refusal.needsForce ? TableResult::kPerson : TableResult::kTrouble, "not repaired: " + refusal.text);
    return false;
  }
  std::string why;
  if (!staged.Stage(table.Path(), memoName.empty() ? "" : d.memoPath, outputDirectory_, table.name, memoName, why)) {
    out.Finish(TableResult::kTrouble, "not repaired: " + why);
    return false;
  }
  // From here on, the repairs work on the temporary copies in the output directory and the input
  // stays as it was.
  target = {outputDirectory_, staged.TableTemporary(), staged.MemoTemporary()};
  return true;
}

void BatchRun::RepairTable(const Table& table) {
  TableReport out(report_, table.Path());
  // Damage to the table's own cluster chain ends the run for this table before diagnosis, with
  // nothing written.
  if (const FatDriveChecks::ChainDamage disk = diskChecks_.Check(table.directory, table.name); !disk.repair.empty())
    return out.Finish(TableResult::kPerson,
                      "left alone; run " + disk.repair + " in the full-screen program (" + disk.why + ")");
  TableDiagnosis d = DiagnoseTable(dos_, optionFlags_, table.directory, table.name, recordPass_);
  out.Before(d);
  if (!d.readable) return out.Finish(TableResult::kTrouble, "cannot be read: " + d.reason);
  // Nothing to repair except bytes past the last record: this goes to a person rather than
  // counting as sound.
  if (d.repair == kRepairNotNeeded && (d.damage & BytesPastCount))
    return out.Finish(TableResult::kPerson, "left alone; " + std::string(kBytesPastCountAdvice));
  if (d.repair == kRepairNotNeeded) return out.Finish(TableResult::kSound, "sound, nothing to do");

  StepTable target{table.directory, table.name, d.memoPath};
  RepairJournal journal(dos_);
  StagedCopy staged(dos_);
  // Only in place are changes journaled to an undo file.
  if (options_.inPlace) journal.KeepUndo(UndoPathFor(dos_, table.directory, table.name, options_.undoDirectory));
  bool copied = false, changed = false;
  std::set<uint16_t> tried;
  std::string why;
  std::vector<MemoPointerFinding> memoPointers;
  // Each round applies the repair the last diagnosis names. It stops on a sound or unreadable
  // table, a code IsSafeRepair rejects, a code already tried, or kMaxRounds. For example, a
  // diagnosis of A, then B, then A again breaks on the second A.
  for (int round = 0; round < kMaxRounds && d.readable && d.repair != kRepairNotNeeded; ++round) {
    const uint16_t code = d.repair;
    if (!IsSafeRepair(code) || tried.count(code)) break;
    tried.insert(code);
    // Staged in the first round only, so a table whose first code is rejected writes no copy.
    if (!options_.inPlace && !copied) {
      if (!StageCopy(table, d, staged, target, out)) return;
      copied = true;
    }
    StepContext context{dos_, optionFlags_, recordPass_, journal};
    const StepResult step = ApplySafeRepair(context, target, d);
    // On a failed step, the undo file is closed and reported if written, and its own failure, when
    // there is one, replaces the step's text.
    if (step.step == Step::kFailed) {
      if (journal.CloseUndo() != kDosOk) why = "; the undo file could not be closed";
      if (journal.UndoWritten()) out.Undo(journal.UndoPath());
      const std::string failed = journal.UndoFailure().empty() ? step.text : journal.UndoFailure();
      return out.Finish(TableResult::kTrouble, "not repaired: " + failed + why);
    }
    // Not applicable: its reason is kept for the final advice and the rounds stop.
    if (step.step == Step::kNotApplicable) {
      why = step.text;
      break;
    }
    changed = true;
    out.Done(code, step.text);
    // Repairs done by the same step are reported and marked tried, so no later round applies them
    // again.
    for (const FollowingRepair& also : step.also) {
      out.Done(also.code, also.text);
      tried.insert(also.code);
    }
    // Memo pointers still bad right after the memo repair are kept for the report.
    if (code == kRepairMemo) memoPointers = BadMemoPointersOf(dos_, optionFlags_, target);
    d = DiagnoseTable(dos_, optionFlags_, target.directory, target.name, recordPass_);
  }
  // Changes are listed from the journal against the target, which is the temporary copy when
  // staged.
  if (changed)
    out.Changes(ListChanges(dos_, optionFlags_, target, journal.Entries(), AbsoluteDosPath(dos_, target.Path())));
  if (journal.CloseUndo() != kDosOk) return out.Finish(TableResult::kTrouble, "the undo file could not be closed");
  if (journal.UndoWritten()) out.Undo(journal.UndoPath());
  std::string where;
  // Only a copy that was changed is published under the table's name.
  if (changed && copied) {
    if (std::string failed; !staged.Publish(failed)) return out.Finish(TableResult::kTrouble, "not repaired: " + failed);
    // Recorded so that a later table of the run cannot write over this copy.
    written_.push_back(outputDirectory_ + table.name);
    d.path = outputDirectory_ + table.name;
    where = "; written to " + outputDirectory_ + table.name;
    out.WrittenTo(outputDirectory_ + table.name);
  } else if (changed) {
    where = "; repaired in place";
  }
  out.After(d);
  // Bad memo pointers left over take precedence over every other outcome.
  if (!memoPointers.empty()) return out.MemoPointersLeft(memoPointers, where);
  if (d.readable && d.repair == kRepairNotNeeded && (d.damage & BytesPastCount))
    return out.Finish(TableResult::kPerson, "partly repaired" + where + "; " + kBytesPastCountAdvice);
  if (d.readable && d.repair == kRepairNotNeeded) return out.Finish(TableResult::kRepaired, "repaired" + where);
  // Otherwise the last diagnosis names the repair a person must run, with the not-applicable
  // reason when there was one.
  out.Finish(TableResult::kPerson, std::string(changed ? "partly repaired" : "left alone") + where + "; run " +
                                       RepairName(d.repair) + " in the full-screen program" +
                                       (why.empty() ? "" : " (" + why + ")"));
}

int BatchRun::Run(const std::vector<std::string>& arguments) {
  if (!CheckArguments()) return kRepairExitTrouble;
  Expand(arguments);
  // No tables and nothing missing means no table argument was given at all; missing names alone
  // still reach the summary.
  if (tables_.empty() && missing_ == 0) {
    Error("--repair: no files given (see --help)");
    return kRepairExitTrouble;
  }
  for (const Table& table : tables_) RepairTable(table);
  // The summary turns the counts of tables and missing names into the exit code.
  return report_.Summary(tables_.size(), missing_);
}

}  // namespace

int BatchRepair(Program& p, const std::vector<std::string>& arguments, const RepairOptions& options) {
  return BatchRun(p, options).Run(arguments);
}

}  // namespace vornhelm
