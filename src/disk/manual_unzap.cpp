// Manual unzap: not built yet.
#include "disk/disk_repairs.h"
#include "program/program.h"

namespace vornhelm {

int ManualUnzap(Program& p) {
  p.ui.MessageBox("Manual unzap is not available yet in this version.");
  return 0;
}

}  // namespace vornhelm
