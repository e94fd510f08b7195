#pragma once
// Record repair: the records of the data area one by one in the record form
// above the viewer, with a menu to move between them, edit one, fix it
// automatically, re-align the records after inserted or lost bytes and go
// on checking from the current one.
#include "viewer/block_commands.h"

namespace vornhelm {

struct Program;
struct MenuCall;

enum class RecordRepairMode {
  kRepair,  // menu rec_fix, opens at the first bad record
  kEdit,    // menu rec_edit, opens at the record last visited
};

// Result 0. Needs the kit (nothing happens without a screen).
int RecordRepair(Program& p, RecordRepairMode mode);

// Record repair as the main menu (code 23) and the recommended repair
// (code 21) run it: afterwards, when records were re-aligned, PatternScan
// recounts them and offers the record-count reset.
void RecordRepairThenRecount(Program& p);

// What recordmenuaction keeps between its calls.
struct RecordMenuState {
  RecordRepairMode mode = RecordRepairMode::kRepair;
  RepeatCommand last = RepeatCommand::kNone;  // the last of goto (11) and search (12)
};

// The item codes of rec_fix and rec_edit.
enum RecordMenuCode : int {
  kRecordItemEdit = 0,
  kRecordItemDiagnose = 1,
  kRecordItemQuit = 2,
  kRecordItemPrevious = 3,
  kRecordItemNext = 6,
  kRecordItemFix = 7,  // in rec_edit: the memo pull-down
  kRecordItemAlign = 8,
  kRecordItemContinue = 9,
  kRecordItemGoto = 11,
  kRecordItemSearch = 12,
  kRecordItemAgain = 13,
  kRecordItemFileView = 14,
  kRecordItemPageDown = 20,
  kRecordItemPageUp = 21,
  kRecordItemPatternScan = 22,
};

// recordmenuaction: -1 stays in the menu, 1 leaves it, 2 when the menu is
// escaped on an item whose code is not 0.
int RecordMenuAction(Program& p, RecordMenuState& state, const MenuCall& call);

}  // namespace vornhelm
