#pragma once
// What --repair says about each table and the run: the report and the
// lines of what was done as plain text while it works, or one JSON line a
// table with the verdicts before and after and the changed fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/field_changes.h"
#include "app/headless_diagnosis.h"
#include "memo/memo_pointers.h"

namespace vornhelm {

enum class TableResult { kSound, kRepaired, kPerson, kTrouble };

// The full-screen program's name of a repair, for the advice.
std::string RepairName(uint16_t code);

class BatchReport {
 public:
  BatchReport(Dos& dos, bool json) : dos_(dos), json_(json) {}
  bool Json() const { return json_; }
  void Print(const std::string& line) { dos_.ConsoleWrite(line + "\n"); }
  void Count(TableResult result) { ++counts_[static_cast<size_t>(result)]; }
  // The closing line (text only) and the exit status; `missing` names
  // matched nothing.
  int Summary(size_t tables, int missing);

 private:
  Dos& dos_;
  bool json_;
  int counts_[4] = {};
};

// One table's part of the report.
class TableReport {
 public:
  TableReport(BatchReport& report, std::string path);

  void Before(const TableDiagnosis& d);
  void Done(uint16_t code, const std::string& text);
  void Changes(std::vector<FieldChange> changes);
  void Undo(const std::string& path);
  void WrittenTo(const std::string& path) { writtenTo_ = path; }
  void After(const TableDiagnosis& d);
  // A memo repair that left pointers no memo header can mend.
  void MemoPointersLeft(const std::vector<MemoPointerFinding>& found, const std::string& where);
  // The result line; `text` without its closing full stop.
  void Finish(TableResult result, const std::string& text);

 private:
  BatchReport& report_;
  std::string path_;
  TableDiagnosis before_, after_;
  bool repaired_ = false;  // something was done: the verdict after counts
  std::vector<std::string> repairs_;
  std::vector<FieldChange> changes_;
  std::string undo_, writtenTo_;
  std::vector<std::string> memoLines_;
};

}  // namespace vornhelm
