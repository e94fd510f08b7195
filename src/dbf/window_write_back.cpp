#include "dbf/window_write_back.h"

#include "access/working_file.h"
#include "program/program.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

bool SaveDeclined(Program& p, bool quiet) {
  return !quiet && !p.State(OutputCopy) && p.ui.Confirm(msg::kSaveChangesQuestion, kCentred, kCentred, 1) != kConfirmYes;
}

// A window that no longer matches the file is loaded again from where it began.
void Reload(Program& p, WorkingFile& file) {
  if (!file.LoadWindow(p.view.bufferStart).ok()) p.view.bufferEnd = p.view.bufferStart;
}

// The write-back of a window from which bytes were deleted: the rest of the
// file moves down behind it and the file is cut by the deleted count.
int WriteBackCompacting(Program& p, bool quiet) {
  WorkingFile file(p);
  if (SaveDeclined(p, quiet)) {
    // The file stays as it was, and so does the view. The pending count goes
    // too, or the next compaction would cut bytes nobody deleted.
    p.view.pendingDeletion = 0;
    p.ClearState(BytesDeleted | BlockMarked | BufferDirty);
    Reload(p, file);
    return 0;
  }
  p.ui.Busy(true);
  const bool ok = file.FlushCompacting().ok();
  if (!ok) p.ui.MessageBoxApp(msg::kWriteFailed);
  p.ui.Busy(false);
  // The window now stands for bytes that moved; load it again.
  if (ok) Reload(p, file);
  p.ClearState(BufferDirty);
  return ok ? 0 : 1;
}

}  // namespace

int WriteBackWindow(Program& p, bool quiet) {
  if (p.State(BytesDeleted)) return WriteBackCompacting(p, quiet);
  if (!p.State(BufferDirty)) return 0;
  if (SaveDeclined(p, quiet)) {
    p.ClearState(BufferDirty);
    return 0;
  }
  if (WorkingFile(p).Flush().ok()) return 0;
  p.ui.MessageBoxApp(msg::kWriteFailed);
  return 1;
}

}  // namespace vornhelm
