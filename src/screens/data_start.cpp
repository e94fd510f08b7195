#include "screens/data_start.h"

#include <algorithm>

#include "access/working_file.h"
#include "program/program.h"
#include "repair/header_repair.h"
#include "screens/auto_align.h"
#include "viewer/view_window.h"

namespace vornhelm {

uint32_t FindDataStart(Program& p) {
  WorkingFile file(p);
  file.ShowInputInWindow(true);
  ViewGoTo(p, 1);
  p.ui.PushHelp(kHelpDataStart);
  const int moved = AutoAlign(p);
  p.ui.PopHelp();
  // After a removal the view stands at the block's start and the data
  // begins the block's length further on; a removal left undone (a block
  // reaching past the view buffer is never taken from the input) leaves the
  // view on the accepted start itself.
  const bool removed = p.State(BytesDeleted);
  const uint32_t start = p.view.position + (removed ? static_cast<uint32_t>(std::max(moved, 0)) : 0u);
  // What the re-alignment did in the view buffer is dropped.
  p.ClearState(ByteEditMode | BytesDeleted | BufferDirty | BlockMarked);
  p.view.pendingDeletion = 0;
  file.ShowInputInWindow(false);
  return start;
}

}  // namespace vornhelm
