/*
 * Checks the current record and, only when it is sound, walks forward through the working file
 * record by record until one fails CheckRecord or the header's count runs out, then moves the view
 * there. The viewer is frozen for the walk and unfrozen before the final move, redraw and position
 * line.
 */
#include "screens/continue_check.h"

#include "access/working_file.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/record_walker.h"
#include "program/program.h"
#include "repair/record_position.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

void ContinueCheck(Program& p) {
  // A damaged current record stops here, before the viewer is frozen or the view moved.
  if (CheckRecord(p, CurrentRecordBytes(p)) & RecordDamageMask) {
    p.ui.MessageBox("Cannot continue until current record is repaired.");
    return;
  }
  const DbfHeader& h = p.file.workingHeader;
  p.ui.StatusLine("Continuing check for damage");
  p.SetState(ViewerFrozen);
  // The view is first snapped to the start of its record, so the walk begins on a record boundary.
  uint32_t record = RecordOfPosition(p, p.view.position);
  uint32_t position = RecordStartPosition(p, record);
  bool damaged = false;
  // The walk runs only when the snap succeeded (ViewMove returned 0) and the record lies within
  // the count; otherwise damaged stays false and the end-of-file message follows.
  if (ViewMove(p, int64_t{position} - p.view.position) == 0 && record <= h.recordCount) {
    // The walk reads the records through the working file, which shows it
    // the window's unsaved changes; nothing is drawn per record.
    const RecordRules rules = CheckRecordRules(p);
    RecordPassBuffers buffers;
    WorkingFile file(p);
    // Positions count from 1, hence position - 1 as the offset; the count covers this record
    // through the last, so record 3 of 10 walks 8.
    const RecordWalkResult walk =
        WalkRecords(file, {position - 1, h.recordLength, h.recordCount - record + 1, true}, rules, buffers,
                    [&p](uint32_t, const uint8_t* bytes) { return !(CheckRecord(p, bytes) & RecordDamageMask); });
    damaged = walk.end == RecordWalkEnd::kStopped;
    // The predicate is false on a damaged record, ending the walk there: from record 3 with damage
    // at 7, four sound records are walked and position lands on record 7.
    if (damaged) position += walk.walked * h.recordLength;
  }
  p.ClearState(ViewerFrozen);
  if (!damaged) {
    p.ui.MessageBox("Reached end of file, no further damage detected.");
    // With a count of zero the view stays on the snapped record.
    if (h.recordCount > 0) position = RecordStartPosition(p, h.recordCount);
  }
  ViewMove(p, int64_t{position} - p.view.position);
  p.ui.StatusLine("");
  ViewRedraw(p);
  ViewPositionLine(p);
}

}  // namespace vornhelm
