#include "screens/record_memo_item.h"

#include "screens/memo_editor.h"
#include "program/program.h"
#include "ui/menu.h"

namespace vornhelm {

int RecordMemoItem(Program& p, int code) {
  // Close (20) ends the memo window, not the record editor around it.
  MemoMenuAction(p, false, code);
  return kMenuStay;
}

void CloseRecordMemo(Program& p) { CloseMemoWindow(p); }

}  // namespace vornhelm
