/*
 * Turns a --repair run into output: BatchReport writes lines to the console and counts table
 * results by kind, while TableReport gathers one table's diagnosis before and after, the repairs
 * done, the changed fields, the undo or output path and any bad memo pointers left. In text mode
 * each TableReport call prints as it comes; in JSON mode nothing prints until Finish, which writes
 * one line for the table. Finish also counts the result, so it ends each table's report, and
 * Summary then gives the closing text and the exit status.
 */
#include "app/batch_report.h"

#include <nlohmann/json.hpp>

#include "app/check_json.h"
#include "program/flags.h"

namespace vornhelm {

namespace {

// Bad memo pointers listed one a line before the rest is only counted.
constexpr size_t kMemoLinesShown = 20;

// kPerson splits on whether anything was done: a table repaired partway and then left to a person
// reads "partly_repaired", and one left untouched reads "left_alone".
const char* ResultWord(TableResult result, bool repaired) {
  switch (result) {
    case TableResult::kSound: return "sound";
    case TableResult::kRepaired: return "repaired";
    case TableResult::kPerson: return repaired ? "partly_repaired" : "left_alone";
    case TableResult::kTrouble: return "not_repaired";
  }
  return "";
}

nlohmann::ordered_json Verdict(const TableDiagnosis& d) {
  // With exceptions off, text that does not parse becomes a discarded value instead of throwing in
  // the middle of a table's line.
  return nlohmann::ordered_json::parse(TableJson(d), nullptr, false);
}

// JSON strings must be UTF-8: field bytes go in the printable form.
nlohmann::ordered_json ChangesJson(const std::vector<FieldChange>& changes) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const FieldChange& c : changes)
    list.push_back({{"record", c.record}, {"field", c.field}, {"before", Printable(c.before)},
                    {"after", Printable(c.after)}});
  return list;
}

}  // namespace

// Any code not listed here reads as "Diagnose".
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

int BatchReport::Summary(size_t tables, int missing) {
  // Names that matched no table count as trouble: counts {3, 1, 0, 0} with one missing name give
  // trouble 1, so the status is 2 even though every table found was sound or repaired.
  const int sound = counts_[0], repaired = counts_[1], person = counts_[2], trouble = counts_[3] + missing;
  if (!json_) {
    Print("");
    Print(" " + std::to_string(tables) + " table(s): " + std::to_string(sound) + " sound, " +
          std::to_string(repaired) + " repaired, " + std::to_string(person) + " need the full-screen program, " +
          std::to_string(trouble) + " could not be read or written.");
  }
  if (trouble > 0) return 2;
  // The worst outcome decides: 2 for trouble, else 1 when a person is needed, else 0.
  return person > 0 ? 1 : 0;
}

// Only text mode opens with the table's name; a JSON line carries it as "path".
TableReport::TableReport(BatchReport& report, std::string path) : report_(report), path_(std::move(path)) {
  if (!report_.Json()) report_.Print("table " + path_);
}

void TableReport::Before(const TableDiagnosis& d) {
  before_ = d;
  // before_ is kept in both modes because the JSON line needs it; the report lines are printed
  // only for a table that could be read.
  if (report_.Json() || !d.readable) return;
  for (const std::string& line : d.report) report_.Print(line);
}

void TableReport::Done(uint16_t code, const std::string& text) {
  // repaired_ makes Finish show the verdict after the repair and picks "partly_repaired" over
  // "left_alone".
  repaired_ = true;
  repairs_.push_back(RepairName(code));
  if (!report_.Json()) report_.Print(" Done: " + RepairName(code) + (text.empty() ? "." : ": " + text));
}

void TableReport::Changes(std::vector<FieldChange> changes) {
  changes_ = std::move(changes);
  if (report_.Json()) return;
  for (const FieldChange& c : changes_)
    report_.Print(" Changed record " + std::to_string(c.record) + ", field " + c.field + ": \"" + Printable(c.before) +
                  "\" -> \"" + Printable(c.after) + "\"");
}

void TableReport::Undo(const std::string& path) {
  undo_ = path;
  if (!report_.Json()) report_.Print(" Undo file: " + path + " (vornhelm --undo " + path + " puts the bytes back)");
}

void TableReport::After(const TableDiagnosis& d) { after_ = d; }

void TableReport::MemoPointersLeft(const std::vector<MemoPointerFinding>& found, const std::string& where) {
  // At most kMemoLinesShown findings get their own line: 25 found give 20 lines and "and 5 more",
  // while the message still says 25.
  for (size_t i = 0; i < found.size() && i < kMemoLinesShown; ++i)
    memoLines_.push_back(ProblemLine(found[i].record, found[i].field, found[i].problem));
  if (found.size() > kMemoLinesShown)
    memoLines_.push_back("and " + std::to_string(found.size() - kMemoLinesShown) + " more");
  if (!report_.Json())
    for (const std::string& line : memoLines_) report_.Print(" " + line);
  // The table's report ends here, so the caller must not call Finish again or the result would be
  // counted twice.
  Finish(TableResult::kPerson,
         "memo header repaired" + where + ", but " + std::to_string(found.size()) +
             " memo pointer(s) are still bad; run the memo pointer scan in the full-screen program and mend them "
             "before new memos are written (a pointer past the end would share the next memo)");
}

void TableReport::Finish(TableResult result, const std::string& text) {
  report_.Count(result);
  if (!report_.Json()) {
    // The state after the repair is shown only when a person is still needed, something was done,
    // it could be read, and no memo lines already said what is left.
    if (result == TableResult::kPerson && repaired_ && after_.readable && memoLines_.empty()) {
      report_.Print(" After the repair:");
      for (const std::string& line : after_.report) report_.Print(line);
    }
    report_.Print(" Result: " + text + ".");
    return;
  }
  nlohmann::ordered_json line = {{"path", path_},
                                 {"result", ResultWord(result, repaired_)},
                                 {"before", Verdict(before_)},
                                 {"after", repaired_ && after_.readable ? Verdict(after_) : nlohmann::ordered_json()},
                                 {"repairs", repairs_},
                                 {"changes", ChangesJson(changes_)},
                                 {"message", text}};
  if (!writtenTo_.empty()) line["written_to"] = writtenTo_;
  if (!undo_.empty()) line["undo_file"] = undo_;
  if (!memoLines_.empty()) line["memo_pointers"] = memoLines_;
  // An indent of -1 keeps the table on one line, and the replace handler puts a substitute in
  // place of invalid UTF-8 instead of throwing.
  report_.Print(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace vornhelm
