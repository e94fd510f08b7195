/*
 * Moves the view's current position over the working file, reloading the buffer through
 * WorkingFile when a move leaves the loaded span. ViewMove keeps the target between position 1 and
 * the file size. It then either shifts position and windowTop inside the buffer or calls Reload.
 * Reload writes back pending changes, computes the new window top, and loads from a start chosen
 * so a page stays on the side the move came from. In the record layout the window top is aligned
 * in kRecordStep steps from the lower limit. Every successful move ends with ViewRedraw and
 * ViewPositionLine.
 */
#include "viewer/view_window.h"

#include <algorithm>

#include "access/working_file.h"
#include "dbf/window_write_back.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr uint32_t kDefaultPage = 1024;

bool RecordLayout(const Program& p) { return p.State(RecordMode); }

// Fills the whole window from `position` on, through the working file.
bool Load(Program& p, uint32_t position) { return WorkingFile(p).LoadWindow(position).ok(); }

// The window top after a move to `target` by `delta`, not below `floor`.
uint32_t MovedWindowTop(const Program& p, uint32_t target, int64_t delta, uint32_t floor) {
  const uint32_t lower = ViewLowerLimit(p);
  int64_t top;
  if (RecordLayout(p)) {
    // Example with a step of 64, as the record-layout test uses: lower 66 and target 45066 give
    // top 66 + 64 * (45000 / 64) = 66 + 44992 = 45058.
    top = target < lower ? lower : lower + kRecordStep * ((target - lower) / kRecordStep);
  } else {
    top = static_cast<int64_t>(p.view.windowTop) + delta;
  }
  // The top is raised to at least the larger of floor and the lower limit. So a backward move
  // never puts it inside the header, and from MoveInBuffer never before bufferStart.
  return static_cast<uint32_t>(std::max<int64_t>(top, std::max(floor, lower)));
}

// A move that leaves the loaded span: writes the buffer back, then loads it
// from the new window top + `startFromTop`, never below the lower limit.
bool Reload(Program& p, uint32_t target, int64_t delta, int64_t startFromTop) {
  ViewWriteBack(p, false);
  const uint32_t lower = ViewLowerLimit(p);
  const uint32_t top = MovedWindowTop(p, target, delta, lower);
  // Loading starts at top + startFromTop, itself not below the lower limit; position and windowTop
  // change only after the load succeeds.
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
  // Without a valid header, or in byte edit mode, the whole file from position 1 is open;
  // otherwise the limit is the first byte after the header, e.g. headerLength 65 gives 66.
  if (!p.State(HeaderValid) || p.State(ByteEditMode)) return 1;
  return p.file.workingHeader.headerLength + 1u;
}

uint32_t ViewPageSize(const Program& p) {
  // Byte edit pages by 256 and the character layout by its rows times columns; every other case,
  // and a character layout with no size yet, pages by 1024.
  if (p.State(ByteEditMode)) return 256;
  if (p.State(CharView) && p.view.rows > 0 && p.view.columns > 0)
    return static_cast<uint32_t>(p.view.rows * p.view.columns);
  return kDefaultPage;
}

int ViewWriteBack(Program& p, bool quiet) { return WriteBackWindow(p, quiet); }

int ViewGoTo(Program& p, uint32_t position) {
  // Position 0 is treated as 1, so both the load and the new window top start at the 1-based
  // position.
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
    // A move into the header reloads at the lower limit, unless the buffer already starts there;
    // in that case only position and windowTop are set.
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
    // A target equal to the file size is still accepted, since positions are 1-based and that is
    // the last byte.
    if (target > p.file.fileSize) {
      p.ui.StatusLine("at end of file");
      return kViewAtEnd;
    }
    const uint32_t page = ViewPageSize(p);
    const uint32_t step = RecordLayout(p) ? std::max<uint32_t>(p.file.workingHeader.recordLength, page) : page;
    // Reload when the target plus a page (or a whole record, if longer) would run past bufferEnd,
    // but only while the file goes on beyond the buffer.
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
