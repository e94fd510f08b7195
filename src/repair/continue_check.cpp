#include "repair/continue_check.h"

#include "diagnosis/record_tests.h"
#include "program/program.h"
#include "repair/record_position.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {


// The record at file position `position`, from the loaded buffer when it
// holds the record, else after moving the view there (a reload).
const uint8_t* RecordAt(Program& p, uint32_t position) {
  const ViewState& v = p.view;
  const uint32_t length = p.file.workingHeader.recordLength;
  const bool held = position >= v.bufferStart && position - v.bufferStart + uint64_t{length} <= v.dataBuffer.size() &&
                    (position + uint64_t{length} <= v.bufferEnd || v.bufferEnd > p.file.fileSize);
  if (held) return v.dataBuffer.data() + (position - v.bufferStart);
  ViewMove(p, int64_t{position} - v.position);
  return CurrentRecordBytes(p);
}

}  // namespace

void ContinueCheck(Program& p) {
  if (CheckRecord(p, CurrentRecordBytes(p)) & RecordDamageMask) {
    p.ui.MessageBox("Cannot continue until current record is repaired.");
    return;
  }
  const DbfHeader& h = p.file.workingHeader;
  p.ui.StatusLine("Continuing check for damage");
  p.SetState(ViewerFrozen);
  uint32_t record = RecordOfPosition(p, p.view.position);
  uint32_t position = RecordStartPosition(p, record);
  bool moved = ViewMove(p, int64_t{position} - p.view.position) == 0;
  // The walk reads the records from the buffer and moves the view only to
  // reload it: nothing is drawn per record.
  bool damaged = false;
  while (moved && record <= h.recordCount) {
    if (CheckRecord(p, RecordAt(p, position)) & RecordDamageMask) {
      damaged = true;
      break;
    }
    moved = uint64_t{position} + h.recordLength <= p.file.fileSize;
    if (moved) position += h.recordLength;
    ++record;
  }
  p.ClearState(ViewerFrozen);
  if (!damaged) {
    p.ui.MessageBox("Reached end of file, no further damage detected.");
    if (h.recordCount > 0) position = RecordStartPosition(p, h.recordCount);
  }
  ViewMove(p, int64_t{position} - p.view.position);
  p.ui.StatusLine("");
  ViewRedraw(p);
  ViewPositionLine(p);
}

}  // namespace vornhelm
