// What a command did, for the panel and the close: the repair it made and
// the question about a changed header that a close asks, where Esc stays.
#include "app/interactive.h"
#include "dbf/data_file_access.h"
#include "dbf/write_header.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// Changes a repair leaves for the close to write.
constexpr uint32_t kPendingChanges = BufferDirty | HeaderDirty | BytesDeleted;

}  // namespace

Interactive::RepairWatch Interactive::WatchRepair() const {
  return {dos_.Changes(), p_.StateFlags & kPendingChanges};
}

void Interactive::NoteRepair(const RepairWatch& before, uint16_t repair) {
  if (repair == kRepairNone || repair == kRepairNotNeeded) return;
  const bool pendingNew = (p_.StateFlags & kPendingChanges & ~before.pending) != 0;
  if (dos_.Changes() != before.changes || pendingNew) lastRepair_ = repair;
}

bool Interactive::CloseAsked() {
  if (p_.State(InputOpen) && p_.State(HeaderDirty)) {
    const int answer = AskHeaderWrite(p_, p_.file.workHandle, false);
    if (answer == kConfirmEscape) return false;
    if (answer == kConfirmYes) {
      // In the close's own order: the records, then the header.
      ViewWriteBack(p_, false);
      if (p_.State(HeaderDirty)) StoreHeader(p_, p_.file.workHandle, false);
    }
    p_.ClearState(HeaderDirty);  // written, or declined: the close asks no more
  }
  CloseDataFile(p_);
  return true;
}

}  // namespace vornhelm
