// The editors are not built yet; until they are, their menu items say so.
#include "app/program.h"
#include "viewer/editors.h"

namespace vornhelm {

void ByteEditor(Program& p) { p.ui.MessageBox("The byte editor is not available yet in this version."); }

void BinaryEdit(Program& p) { p.ui.MessageBox("The binary editor is not available yet in this version."); }

}  // namespace vornhelm
