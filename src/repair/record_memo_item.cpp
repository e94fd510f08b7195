/*
 * Shows one message box through the program's UI; the record and the file are left unchanged.
 */
#include "repair/record_memo_item.h"

#include "program/program.h"

namespace vornhelm {

void RecordMemoItem(Program& p) { p.ui.MessageBox("The memo editor is not available yet in this version."); }

}  // namespace vornhelm
