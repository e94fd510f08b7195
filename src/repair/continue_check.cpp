#include "repair/continue_check.h"

#include "diagnosis/record_tests.h"
#include "program/program.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

uint32_t RecordStart(const Program& p, uint32_t record) {
  const DbfHeader& h = p.file.workingHeader;
  return h.headerLength + 1u + (record - 1) * h.recordLength;
}

uint32_t RecordOf(const Program& p, uint32_t position) {
  const DbfHeader& h = p.file.workingHeader;
  if (h.recordLength == 0 || position <= h.headerLength) return 1;
  return (position - h.headerLength - 1) / h.recordLength + 1;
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
  uint32_t record = RecordOf(p, p.view.position);
  bool moved = ViewMove(p, int64_t{RecordStart(p, record)} - p.view.position) == 0;
  bool damaged = false;
  while (moved && record <= h.recordCount) {
    if (CheckRecord(p, CurrentRecordBytes(p)) & RecordDamageMask) {
      damaged = true;
      break;
    }
    moved = ViewMove(p, h.recordLength) == 0;
    ++record;
  }
  p.ClearState(ViewerFrozen);
  if (!damaged) {
    p.ui.MessageBox("Reached end of file, no further damage detected.");
    if (h.recordCount > 0) ViewMove(p, int64_t{RecordStart(p, h.recordCount)} - p.view.position);
  }
  p.ui.StatusLine("");
  ViewRedraw(p);
  ViewPositionLine(p);
}

}  // namespace vornhelm
