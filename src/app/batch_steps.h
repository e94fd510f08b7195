#pragma once
// The repairs --repair applies by itself, each run through its core on a
// table opened for writing: the record count from the pattern scan, EOF
// mark removal over the counted records, the fix of bad records that are
// in step, and the memo header. Every write goes through a JournalingDos,
// so that the repair's changes can be listed and, in place, undone.
#include <cstdint>
#include <string>
#include <vector>

#include "app/field_changes.h"
#include "app/headless_diagnosis.h"
#include "dos/journaling_dos.h"
#include "memo/memo_pointers.h"

namespace vornhelm {

class RecordPassBuffers;

enum class Step { kApplied, kNotApplicable, kFailed };
// A repair the step made as well, after the one asked for, because the
// diagnosis in between would have asked for it.
struct FollowingRepair {
  uint16_t code = 0;
  std::string text;
};
struct StepResult {
  Step step;
  std::string text;  // what was done, or why not
  std::vector<FollowingRepair> also = {};
};

// The table a step works on.
struct StepTable {
  std::string directory;  // a DOS path ending in a separator, or empty
  std::string name;
  std::string memoPath;   // the memo file the table uses, when one was found
  std::string Path() const { return directory + name; }
};

struct StepContext {
  Dos& dos;
  uint32_t optionFlags = 0;
  RecordPassBuffers& buffers;
  WriteObserver& journal;
};

// True for the repairs a step can make without a person.
bool IsSafeRepair(uint16_t code);

// Opens the table for writing, diagnoses it again (the repairs work from its
// findings), runs the repair `seen` recommends when the diagnosis still
// does, writes the data, then the header, each flushed, and closes the
// table. The count reset and EOF removal skip the diagnosis when the header
// and the size are still those of `seen`: they work from the records its
// pass found bad or beginning with a mark (re-reading each mark before it is
// replaced), and walk the records only when that pass did not list them all.
// A count reset that takes in sound records behind a stray mark clears the
// marks in the same step when the diagnosis would recommend EOF removal next.
StepResult ApplySafeRepair(StepContext& context, const StepTable& table, const TableDiagnosis& seen);

// The table's fields that differ from what the journal says was there
// before; `target` is the table's absolute DOS path.
std::vector<FieldChange> ListChanges(Dos& dos, uint32_t optionFlags, const StepTable& table,
                                     std::span<const UndoEntry> entries, const std::string& target);

// The table's bad memo pointers after a memo repair (nothing is written).
std::vector<MemoPointerFinding> BadMemoPointersOf(Dos& dos, uint32_t optionFlags, const StepTable& table);

}  // namespace vornhelm
