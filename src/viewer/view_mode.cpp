/*
 * RecordScanMode works as a scope guard. Its constructor saves the ViewModeBits of StateFlags and
 * switches to a frozen record layout, so ViewRedraw draws nothing during a pass. Its destructor
 * puts the saved bits back. CurrentRecordBytes returns a pointer into dataBuffer at the current
 * position, reloading through ViewGoTo when the record does not fit.
 */
#include "viewer/view_mode.h"

#include "viewer/view_window.h"

namespace vornhelm {

RecordScanMode::RecordScanMode(Program& p) : p_(p), saved_(p.StateFlags & ViewModeBits) {
  p.ClearState(CharView | ByteEditMode | UnzapRunning | RecordMode | HeaderBuildMode | MemoView);
  p.SetState(ViewerShown | ViewerFrozen | RecordMode);
}

RecordScanMode::~RecordScanMode() {
  p_.ClearState(ViewerShown | ViewerFrozen | RecordMode);
  p_.StateFlags = (p_.StateFlags & ~ViewModeBits) | saved_;
}

const uint8_t* CurrentRecordBytes(Program& p) {
  ViewState& v = p.view;
  const uint32_t length = p.file.workingHeader.recordLength;
  // The end of the record is summed in 64 bits, so a large position plus the record length cannot
  // wrap around and pass the check.
  if (v.position < v.bufferStart || v.position - v.bufferStart + uint64_t{length} > v.dataBuffer.size()) {
    const uint32_t position = v.position;
    ViewGoTo(p, position);
  }
  return v.dataBuffer.data() + (v.position - v.bufferStart);
}

}  // namespace vornhelm
