/*
 * Runs the record repair and record edit screens. RecordRepair first requires a valid header and
 * record buffers. It then sets record mode, opens the record form and places the viewer: at the
 * first bad record for a repair, or on the record visited last for an edit. It runs the "rec_fix"
 * or "rec_edit" menu, with RecordMenuAction handling each item and RecordMenuState keeping the
 * last Goto or Search for Again. On leaving, it closes the memo window and the form and clears the
 * view bits. RecordRepairThenRecount follows a repair that realigned records with a pattern scan.
 */
#include "screens/record_repair.h"

#include <algorithm>
#include <optional>

#include "diagnosis/diagnosis.h"
#include "program/program.h"
#include "screens/auto_align.h"
#include "screens/continue_check.h"
#include "screens/diagnosis_host.h"
#include "screens/fix_current_record.h"
#include "screens/record_edit.h"
#include "screens/record_memo_item.h"
#include "repair/record_position.h"
#include "ui/kit.h"
#include "ui/menu.h"
#include "ui/message_numbers.h"
#include "viewer/record_form.h"
#include "viewer/search.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// The view-mode bits an operation with a viewer mode of its own clears first.
constexpr uint32_t kViewModeClear = 0x00007000 | 0x002B0000;

uint32_t FirstRecord(const Program& p) { return RecordStartPosition(p, 1); }

void MoveToRecord(Program& p, uint32_t record) {
  // A relative move in signed 64 bits, so a target before the current position gives a negative
  // step rather than a wrapped value.
  ViewMove(p, int64_t{RecordStartPosition(p, record)} - p.view.position);
}

void OpenAtFirstBadRecord(Program& p) {
  ViewGoTo(p, FirstRecord(p));
  const uint32_t known = p.diagnosis.firstBadRecord;
  // A known bad record is 1-based: record 3 with 20-byte records lies 40 bytes past the first
  // record.
  if (known != 0) {
    ViewMove(p, int64_t{known - 1} * p.file.workingHeader.recordLength);
  } else if (ScreenDiagnosisHost host(p); FindFirstBadRecord(p, host) == 0) {
    p.ui.StatusLine("No Record Errors Found");
  }
}

void OpenAtVisitedRecord(Program& p) {
  const DbfHeader& h = p.file.workingHeader;
  // Returns to the visited record only after an earlier visit and past the header, clamped to the
  // last record (at least 1).
  if (p.view.position > h.headerLength && p.State(RecordEditVisited)) {
    const uint32_t record = std::min(RecordOfPosition(p, p.view.position), std::max<uint32_t>(h.recordCount, 1));
    MoveToRecord(p, record);
  } else {
    ViewGoTo(p, FirstRecord(p));
  }
  // Set afterwards, so the next edit comes back here.
  p.SetState(RecordEditVisited);
}

void ScrollForm(Program& p, bool down) {
  if (!p.view.recordForm) return;
  Form& form = *p.view.recordForm;
  // Pages by the form height less two rows; with 10 rows and 25 fields the top goes 0, 10, 20,
  // then 24 (count - 1).
  const int rows = kRecordFormHeight - 2;
  const int count = static_cast<int>(form.fields.size());
  if (count <= rows) return;
  if (down) form.topField = std::min(form.topField + rows, count - 1);
  else form.topField = form.topField - rows > 0 ? form.topField - rows : 0;
  ViewRedraw(p);
}

void StepRecord(Program& p, bool forward) {
  const uint32_t count = p.file.workingHeader.recordCount;
  const uint32_t record = RecordOfPosition(p, p.view.position);
  // Forward stops at the last record (at least 1), and back stops at 1: record 1 gives max(1, 2) -
  // 1 = 1.
  const uint32_t target = forward ? std::min(record + 1, std::max<uint32_t>(count, 1)) : std::max<uint32_t>(record, 2) - 1;
  if (p.view.recordForm) p.view.recordForm->topField = 0;
  MoveToRecord(p, target);
}

// The single-record report judges the current record only.
void DiagnoseCurrentRecord(Program& p) {
  // Only the record damage bits are left for the report, and the full set is restored afterwards.
  const uint32_t saved = p.DamageFlags;
  p.DamageFlags &= RecordDamageMask;
  ScreenDiagnosisHost host(p);
  ShowDiagnosisReport(p, host, 0, ReportMode::kSingleRecord);
  p.DamageFlags = saved;
}

// The file status of the main screen until a key, then the record form again.
void ShowFileView(Program& p) {
  p.ClearState(RecordMode);
  CloseRecordForm(p);
  p.ui.RefreshInformationPanel();
  if (p.ui.ScreenKit()) p.ui.ScreenKit()->Write(p.ui.ScreenKit()->BottomRow(), 0, " Press Enter to continue ", kRoleStatus);
  p.ui.WaitEvent();
  p.ui.ClearBottomRow();
  p.SetState(RecordMode);
  OpenRecordForm(p);
  ViewRedraw(p);
}

void ForgetRecommendation(Program& p) {
  // After Fix or Align, the remembered bad record and the repair code no longer hold.
  p.diagnosis.firstBadRecord = 0;
  p.RepairCode = 0;
}

void Repeat(Program& p, RepeatCommand last) {
  if (last == RepeatCommand::kGoto) GotoCommand(p, true);
  else if (last == RepeatCommand::kSearch) TextSearch(p, true);
}

}  // namespace

int RecordMenuAction(Program& p, RecordMenuState& state, const MenuCall& call) {
  // Esc ends the menu unless the item is Edit, where the menu keeps running.
  if (call.flags & kMenuEscaped) return call.code != kRecordItemEdit ? kMenuEnd : kMenuStay;
  // In edit mode the pull-down at the Fix slot is the memo pull-down, which is enabled only when a
  // memo file is open.
  if (state.mode == RecordRepairMode::kEdit && call.pull == kRecordItemFix) return RecordMemoItem(p, call.code);
  p.ui.ClearBottomRow();
  p.ui.StatusLine("");
  switch (call.code) {
    case kRecordItemEdit: EditCurrentRecord(p); break;
    case kRecordItemDiagnose: DiagnoseCurrentRecord(p); break;
    case kRecordItemQuit: return kMenuLeave;
    case kRecordItemPrevious: StepRecord(p, false); break;
    case kRecordItemNext: StepRecord(p, true); break;
    case kRecordItemFix:
      FixCurrentRecord(p);
      ForgetRecommendation(p);
      break;
    case kRecordItemAlign:
      AutoAlign(p);
      ForgetRecommendation(p);
      break;
    case kRecordItemContinue: ContinueCheck(p); break;
    case kRecordItemGoto:
      state.last = RepeatCommand::kGoto;
      GotoCommand(p, false);
      break;
    case kRecordItemSearch:
      state.last = RepeatCommand::kSearch;
      TextSearch(p, false);
      break;
    case kRecordItemAgain: Repeat(p, state.last); break;
    case kRecordItemFileView: ShowFileView(p); break;
    case kRecordItemPageDown: ScrollForm(p, true); break;
    case kRecordItemPageUp: ScrollForm(p, false); break;
    // The pattern scan runs outside record mode, and afterwards the viewer goes back to the first
    // record.
    case kRecordItemPatternScan:
      p.ClearState(RecordMode);
      PatternScanInViewer(p);
      p.SetState(RecordMode);
      ViewGoTo(p, FirstRecord(p));
      break;
    default: break;
  }
  return kMenuStay;
}

int RecordRepair(Program& p, RecordRepairMode mode) {
  if (!p.State(HeaderValid)) {
    p.ui.MessageBoxApp(msg::kHeaderInvalid);
    return 0;
  }
  if (!p.State(RecordBuffersReady)) {
    p.ui.MessageBoxApp(msg::kNoRecordBuffers);
    return 0;
  }
  if (!p.ui.ScreenKit()) return 0;
  Kit& kit = *p.ui.ScreenKit();
  const int saved = kit.CurrentWindow();
  p.ui.WorkingNotice(true);
  // Other viewer modes are cleared before record mode is set.
  p.ClearState(kViewModeClear);
  p.SetState(RecordMode | ViewerShown);
  OpenRecordForm(p);
  p.ui.ClearBottomRow();
  if (mode == RecordRepairMode::kRepair) OpenAtFirstBadRecord(p);
  else OpenAtVisitedRecord(p);
  p.ui.WorkingNotice(false);
  ViewRedraw(p);
  ViewPositionLine(p);

  std::optional<Menu> menu = kit.LoadMenu(mode == RecordRepairMode::kRepair ? "rec_fix" : "rec_edit");
  if (menu) {
    if (mode == RecordRepairMode::kEdit) menu->Enable(kRecordItemFix, p.State(MemoOpen));
    RecordMenuState state{mode};
    p.ui.PushHelp(kRecordFormHelp);  // F1 on the bar explains it with the form
    RunMenu(kit, *menu, [&](MenuCall& call) { return RecordMenuAction(p, state, call); });
    p.ui.PopHelp();
  }
  // The memo window is closed before the form it sits beside.
  CloseRecordMemo(p);
  CloseRecordForm(p);
  p.ClearState(BlockMarked | ViewerShown | RecordMode | MemoView);
  p.ui.StatusLine("");
  kit.SelectWindow(saved);
  return 0;
}

void RecordRepairThenRecount(Program& p) {
  RecordRepair(p, RecordRepairMode::kRepair);
  // Only a repair that realigned records runs the scan, and Realigned is cleared in every case.
  if (p.State(Realigned)) {
    PatternScanInViewer(p);
    p.ui.StatusLine("");  // the scan leaves its last position line behind
  }
  p.ClearState(Realigned);
}

}  // namespace vornhelm
