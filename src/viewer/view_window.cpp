#include "viewer/view_window.h"

#include <algorithm>

#include "program/program.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

constexpr uint32_t kDefaultPage = 1024;

bool RecordLayout(const Program& p) { return p.State(RecordMode); }

// Seeks the working file to `position` and fills the whole buffer from there.
bool Load(Program& p, uint32_t position) {
  ViewState& v = p.view;
  uint32_t at = 0;
  if (p.dos.Seek(p.file.workHandle, position - 1, SeekFrom::kStart, at) != kDosOk) return false;
  if (v.dataBuffer.size() < kFillSize) v.dataBuffer.resize(kFillSize);
  std::fill(v.dataBuffer.begin(), v.dataBuffer.end(), 0);
  uint32_t got = 0;
  if (p.dos.Read(p.file.workHandle, std::span(v.dataBuffer).first(kFillSize), got) != kDosOk) return false;
  v.bufferStart = position;
  v.bufferEnd = position + got;
  return true;
}

// The window top after a move to `target` by `delta`, not below `floor`.
uint32_t MovedWindowTop(const Program& p, uint32_t target, int64_t delta, uint32_t floor) {
  const uint32_t lower = ViewLowerLimit(p);
  int64_t top;
  if (RecordLayout(p)) {
    top = target < lower ? lower : lower + kRecordStep * ((target - lower) / kRecordStep);
  } else {
    top = static_cast<int64_t>(p.view.windowTop) + delta;
  }
  return static_cast<uint32_t>(std::max<int64_t>(top, std::max(floor, lower)));
}

int WriteRange(Program& p, uint32_t offset, uint32_t count) {
  // A write of no bytes would cut the file there, as DOS does: never for a range.
  if (count == 0) return 0;
  uint32_t at = 0, written = 0;
  if (p.dos.Seek(p.file.workHandle, offset, SeekFrom::kStart, at) != kDosOk ||
      p.dos.Write(p.file.workHandle, std::span(p.view.dataBuffer).first(count), written) != kDosOk ||
      written != count) {
    p.ui.MessageBoxApp(msg::kWriteFailed);
    return 1;
  }
  return 0;
}

// The write-back of a buffer from which bytes were deleted: the rest of the
// file moves down behind it and the file is cut by the deleted count.
int Compact(Program& p, bool quiet) {
  ViewState& v = p.view;
  if (!quiet && !p.State(OutputCopy) &&
      p.ui.Confirm(msg::kSaveChangesQuestion, kCentred, kCentred, 1) != kConfirmYes) {
    // Declined: the file stays as it was, and so does the view. The pending
    // count goes too, or the next compaction would cut bytes nobody deleted.
    v.pendingDeletion = 0;
    p.ClearState(BytesDeleted | BlockMarked | BufferDirty);
    if (!Load(p, v.bufferStart)) v.bufferEnd = v.bufferStart;
    return 0;
  }
  p.ui.Busy(true);
  const DosHandle h = p.file.workHandle;
  uint32_t readAt = v.bufferEnd - 1 + v.pendingDeletion;
  uint32_t writeAt = v.bufferStart - 1;
  uint32_t amount = v.bufferEnd - v.bufferStart;
  int result = 0;
  while (writeAt < p.file.fileSize) {
    if (WriteRange(p, writeAt, amount) != 0) {
      result = 1;
      break;
    }
    uint32_t at = 0, got = 0;
    // A failed read is no end of file: the cut below would drop what was not moved.
    if (p.dos.Seek(h, readAt, SeekFrom::kStart, at) != kDosOk ||
        p.dos.Read(h, std::span(v.dataBuffer).first(kFillSize), got) != kDosOk) {
      p.ui.MessageBoxApp(msg::kWriteFailed);
      result = 1;
      break;
    }
    if (got == 0) break;
    readAt += got;
    writeAt += amount;
    amount = got;
  }
  if (result == 0) {
    uint32_t at = 0, written = 0;
    const uint32_t size = p.file.fileSize - v.pendingDeletion;
    if (p.dos.Seek(h, size, SeekFrom::kStart, at) != kDosOk || p.dos.Write(h, {}, written) != kDosOk) {
      p.ui.MessageBoxApp(msg::kWriteFailed);
      result = 1;
    } else {
      p.file.fileSize = size;
      v.pendingDeletion = 0;
    }
  }
  p.ui.Busy(false);
  p.ClearState(BytesDeleted | BlockMarked);
  // The buffer now holds bytes from further on; load the window again.
  if (result == 0 && !Load(p, v.bufferStart)) v.bufferEnd = v.bufferStart;
  p.ClearState(BufferDirty);
  return result;
}

// A move that leaves the loaded span: writes the buffer back, then loads it
// from the new window top + `startFromTop`, never below the lower limit.
bool Reload(Program& p, uint32_t target, int64_t delta, int64_t startFromTop) {
  ViewWriteBack(p, false);
  const uint32_t lower = ViewLowerLimit(p);
  const uint32_t top = MovedWindowTop(p, target, delta, lower);
  if (!Load(p, static_cast<uint32_t>(std::max<int64_t>(int64_t{top} + startFromTop, lower)))) {
    p.ui.MessageBox("Seek error during read.");
    return false;
  }
  p.view.windowTop = top;
  p.view.position = target;
  return true;
}

void MoveInBuffer(Program& p, uint32_t target, int64_t delta) {
  p.view.position = target;
  p.view.windowTop = MovedWindowTop(p, target, delta, p.view.bufferStart);
}

}  // namespace

uint32_t ViewLowerLimit(const Program& p) {
  if (!p.State(HeaderValid) || p.State(ByteEditMode)) return 1;
  return p.file.workingHeader.headerLength + 1u;
}

uint32_t ViewPageSize(const Program& p) {
  if (p.State(ByteEditMode)) return 256;
  if (p.State(CharView) && p.view.rows > 0 && p.view.columns > 0)
    return static_cast<uint32_t>(p.view.rows * p.view.columns);
  return kDefaultPage;
}

int ViewWriteBack(Program& p, bool quiet) {
  if (p.State(BytesDeleted)) return Compact(p, quiet);
  if (!p.State(BufferDirty)) return 0;
  if (!quiet && !p.State(OutputCopy) &&
      p.ui.Confirm(msg::kSaveChangesQuestion, kCentred, kCentred, 1) != kConfirmYes) {
    p.ClearState(BufferDirty);
    return 0;
  }
  const int result = WriteRange(p, p.view.bufferStart - 1, p.view.bufferEnd - p.view.bufferStart);
  p.ClearState(BufferDirty);
  return result;
}

int ViewGoTo(Program& p, uint32_t position) {
  const uint32_t offset = position > 0 ? position - 1 : 0;
  ViewWriteBack(p, false);
  if (!Load(p, offset + 1)) {
    p.ui.MessageBox("Seek error during read.");
    return kViewSeekError;
  }
  p.view.position = p.view.windowTop = offset + 1;
  ViewRedraw(p);
  ViewPositionLine(p);
  return 0;
}

int ViewMove(Program& p, int64_t delta) {
  ViewState& v = p.view;
  if (delta == 0) {
    ViewRedraw(p);
    ViewPositionLine(p);
    return 0;
  }
  const int64_t target = static_cast<int64_t>(v.position) + delta;
  const uint32_t lower = ViewLowerLimit(p);
  if (delta < 0) {
    if (target < 1) {
      p.ui.StatusLine("At start of file");
      return kViewAtStart;
    }
    if (target < lower) {
      if (v.bufferStart != lower) return ViewGoTo(p, lower);
      v.windowTop = v.position = lower;
    } else if (target < v.bufferStart) {
      // The new window and what follows it stay at the buffer's end.
      const uint32_t keep = RecordLayout(p)
                                ? (p.file.workingHeader.recordLength / kRecordStep + 2) * kRecordStep
                                : ViewPageSize(p);
      if (!Reload(p, static_cast<uint32_t>(target), delta, int64_t{keep} - kFillSize))
        return kViewSeekBackward;
    } else {
      MoveInBuffer(p, static_cast<uint32_t>(target), delta);
    }
  } else {
    if (target > p.file.fileSize) {
      p.ui.StatusLine("at end of file");
      return kViewAtEnd;
    }
    const uint32_t page = ViewPageSize(p);
    const uint32_t step = RecordLayout(p) ? std::max<uint32_t>(p.file.workingHeader.recordLength, page) : page;
    if (target + step > v.bufferEnd && v.bufferEnd < p.file.fileSize) {
      // One page before the new window stays in the buffer.
      if (!Reload(p, static_cast<uint32_t>(target), delta, -int64_t{page})) return kViewSeekError;
    } else {
      MoveInBuffer(p, static_cast<uint32_t>(target), delta);
    }
  }
  ViewRedraw(p);
  ViewPositionLine(p);
  return 0;
}

}  // namespace vornhelm
