#pragma once
// The damage check from the current record on, to the next damaged record
// or to the last record the header counts.
namespace vornhelm {

struct Program;

// Refuses ("Cannot continue until current record is repaired.") while the
// current record is damaged; otherwise leaves the view on the next damaged
// record, or on the last counted one after "Reached end of file, no further
// damage detected.". Nothing is drawn per record.
void ContinueCheck(Program& p);

}  // namespace vornhelm
