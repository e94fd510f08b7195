/*
 * Snaps the view to the start of its record and hands that record's bytes in the view buffer to
 * FixRecordInPlace, marking the buffer dirty and showing the changed line on success.
 */
#include "screens/fix_current_record.h"

#include <algorithm>
#include <string>

#include "program/program.h"
#include "repair/fix_record.h"
#include "repair/record_position.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

int FixCurrentRecord(Program& p) {
  // Cleared up front, so they stay cleared even when nothing is fixed.
  p.DamageFlags &= ~(RecordDamageMask | EofInRecords);
  ViewMove(p, int64_t{RecordStartPosition(p, RecordOfPosition(p, p.view.position))} - p.view.position);
  CurrentRecordBytes(p);
  ViewState& v = p.view;
  const size_t at = v.position - v.bufferStart;
  // A record start outside the buffer returns 0 with nothing fixed.
  if (v.position < v.bufferStart || at >= v.dataBuffer.size()) return 0;
  // Clipped at the buffer's end: a record running past it is fixed only in part.
  const size_t length = std::min<size_t>(p.file.workingHeader.recordLength, v.dataBuffer.size() - at);
  std::string changedLine;
  if (FixRecordInPlace(p, std::span(v.dataBuffer).subspan(at, length), changedLine) != 0) return 1;
  p.SetState(BufferDirty);
  ViewMove(p, 0);
  p.ui.StatusLine(changedLine);
  return 0;
}

}  // namespace vornhelm
