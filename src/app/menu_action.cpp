// `menuaction`, the action procedure of the main menu, and the enabling rule.
#include <optional>

#include "app/changes_window.h"
#include "app/file_selection.h"
#include "app/interactive.h"
#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "disk/disk_diagnosis.h"
#include "disk/disk_repairs.h"
#include "memo/memo_export.h"
#include "memo/memo_repair.h"
#include "screens/diagnosis_host.h"
#include "screens/memo_pointer_scan.h"
#include "screens/eof_removal_dialog.h"
#include "screens/header_repair_screens.h"
#include "screens/header_editor.h"
#include "repair/header_repair.h"
#include "screens/manual_unzap.h"
#include "screens/recommended_repair.h"
#include "screens/record_repair.h"
#include "ui/boxes.h"
#include "ui/message_numbers.h"
#include "viewer/editors.h"

namespace vornhelm {

namespace {

constexpr int kCommandPalette = 6;
constexpr int kMemoMenu = 40;
constexpr int kScreenBackdropRow = 1;  // below the menu bar

enum Command : int {
  kFileMenu = 1,
  kExit = 8,
  kSelectInput = 10,
  kDiagnoseMenu = 11,
  kReopenInput = 12,
  kExitToo = 13,
  kRepairMenu = 14,
  kEditMenu = 15,
  kOptionsMenu = 16,
  kDiagnose = 18,
  kEofRemoval = 21,
  kRecordRepair = 23,
  kHeaderRepair = 24,
  kExternalRepair = 25,
  kMemoRepair = 26,
  kUncrossLink = 27,
  kRunRecommended = 28,
  kChanges = 29,
  kRecordEdit = 30,
  kBinaryEdit = 31,
  kByteEdit = 32,
  kHeaderEditor = 33,
  kInformation = 34,
  kAutoUnzap = 36,
  kManualUnzap = 37,
  kMemoExport = 38,
  kMemoScan = 39,
  kFirstOption = 40,
  kLastOption = 49,
  kHelpMenu = 99,
};

// The commands that work without an open file.
bool WorksWithoutFile(int code) {
  switch (code) {
    case kFileMenu: case kDiagnoseMenu: case kRepairMenu: case kEditMenu: case kOptionsMenu:
    case kHelpMenu: case kExit: case kExitToo: case kSelectInput: case kReopenInput:
      return true;
    default:
      return false;
  }
}

// The repair a command makes (a RepairCode, or kLastRepairUnzap), 0 for
// other commands.
uint16_t RepairOfCommand(int code) {
  switch (code) {
    case kAutoUnzap: case kManualUnzap: return kLastRepairUnzap;
    case kEofRemoval: return kRepairEofRemoval;
    case kRecordRepair: return kRepairRecords;
    case kHeaderRepair: return kRepairHeader;
    case kExternalRepair: return kRepairExternal;
    case kMemoRepair: return kRepairMemo;
    case kUncrossLink: return kRepairUncrossLink;
    default: return 0;
  }
}

}  // namespace

void Interactive::EnableMenuItems(Menu& menu) {
  for (MenuItem& item : menu.items)
    item.enabled = item.code != kMemoMenu ||
                   (p_.State(MemoOpen) && !p_.file.memoFields.empty());
}

void Interactive::Diagnose() {
  bool noteHostFolder = false;
  {
    // The reports stand from row 4 down: the panel is hidden rather than
    // left showing its top rows above them. A note on the status row would
    // come back with the panel, however the repair behind the report went.
    p_.ui.StatusLine("");
    const Backdrop backdrop(kit_, kScreenBackdropRow);
    noteHostFolder = DiagnoseBelowTheBar();
  }
  // After the report, on the main screen, where the status row keeps it
  // until the next command.
  if (noteHostFolder) p_.ui.StatusLine(kHostFolderNote);
  hostFolderNoteShown_ = noteHostFolder;
}

bool Interactive::DiagnoseBelowTheBar() {
  bool noteHostFolder = false;
  if (!p_.State(DiskChecked) && p_.dos.IsRemote(p_.shell.currentDrive)) {
    // A host folder has no FAT beneath it to check: said once, without a
    // box to wave away at every diagnosis.
    p_.SetState(DiskChecked | DiskClean);
    noteHostFolder = !hostFolderNoted_;
    hostFolderNoted_ = true;
  }
  if (!p_.State(DiskChecked)) {
    CloseDataFileKeepingCopy(p_);
    panel_.Blank();
    const int disk = DiskDiagnosis(p_);
    p_.SetState(DiskChecked);
    if (disk == 1) {  // the user accepted the offered repair
      ScreenDiagnosisHost host(p_);
      if (p_.RepairCode == kRepairExternal) ExternalRepair(p_, shell_, host, kExternalFromMenu);
      else if (p_.RepairCode == kRepairUncrossLink) UncrossLink(p_, shell_, host);
    }
    // A file that cannot be opened again has been reported; there is
    // nothing to diagnose then.
    if (OpenDataFileIfClosed(p_) != 0) {
      RefreshPanel();
      return noteHostFolder;
    }
  }
  // RunDiagnosis with the repair its report chose noted as made.
  ScreenDiagnosisHost host(p_);
  const uint32_t good = RunDiagnosisChecks(p_, host);
  if (ShowDiagnosisReport(p_, host, good, ReportMode::kFull) == 1) {
    const uint16_t repair = p_.RepairCode;
    if (repair != 0) {
      const RepairWatch before = WatchRepair();
      ExecuteRepair(p_, shell_, repair);
      NoteRepair(before, repair);
    } else {
      p_.ui.MessageBoxApp(msg::kNoRepairChosen);
    }
  }
  p_.ClearState(ViewerFrozen);
  RefreshPanel();
  return noteHostFolder;
}

int Interactive::MenuAction(MenuCall& call) {
  if (call.flags & kMenuEscaped) return kMenuStay;
  kit_.ClearBottomRow();
  // The note stays until the next command, not under it.
  if (hostFolderNoteShown_) p_.ui.StatusLine("");
  hostFolderNoteShown_ = false;
  kit_.SelectPalette(kCommandPalette);
  const int code = call.code;
  if (!WorksWithoutFile(code) && !p_.State(InputOpen)) {
    p_.ui.MessageBoxApp(msg::kNoFileOpen);
    return kMenuStay;
  }
  const RepairWatch before = WatchRepair();
  const uint16_t recommended = p_.RepairCode;
  progress_.Start();
  const int result = Dispatch(call);
  ClearProgress();
  NoteRepair(before, code == kRunRecommended ? recommended : RepairOfCommand(code));
  // The panel shows the repair just made (Diagnose notes its own).
  const bool changedTheTable =
      RepairOfCommand(code) != 0 || code == kRunRecommended;
  if (changedTheTable && panel_.Shown()) RefreshPanel();
  // A table chosen, diagnosed or repaired: the panel that tells about it
  // shows whole, without the pull-down over it.
  const bool opened = (code == kSelectInput || code == kReopenInput) && p_.State(InputOpen);
  call.toBar = changedTheTable || opened || code == kDiagnose;
  return result;
}

namespace {

// The commands whose screens stand below the menu bar on their own (the
// record form of a header repair, the texts of the disk tools and of the
// pointer scan): the panel is hidden while they run, not left showing its
// rows around them or through their texts. Record repair shows the panel
// itself (its View), and keeps it.
bool HasScreenOfItsOwn(int code) {
  switch (code) {
    case kHeaderRepair: case kExternalRepair: case kUncrossLink: case kAutoUnzap: case kManualUnzap:
    case kMemoScan:
      return true;
    default:
      return false;
  }
}

}  // namespace

int Interactive::Dispatch(MenuCall& call) {
  const int code = call.code;
  std::optional<Backdrop> backdrop;
  if (HasScreenOfItsOwn(code)) {
    // A note on the status row beneath would come back when the screen
    // closes, as if it were still true.
    p_.ui.StatusLine("");
    backdrop.emplace(kit_, kScreenBackdropRow);
  }
  switch (code) {
    case kExit:
    case kExitToo: {
      p_.ui.PushHelp(kHelpMain);
      const std::string question =
          kit_.SystemText(kSysQuitQuestion) + " " + kit_.AppMessage(msg::kLeaveQuestion);
      const int answer = ConfirmBox(kit_, question, kCentre, kCentre, 1);
      // Esc on the question about a changed header keeps the program running.
      if ((answer == kAnswerYes || answer == kAnswerFailed) && CloseAsked()) return kMenuEnd;
      p_.ui.PopHelp();
      return kMenuStay;
    }
    case kSelectInput: {
      if (p_.State(InputOpen)) {
        if (!CloseAsked()) return kMenuStay;
        panel_.Blank();
      }
      std::string chosen;
      if (!ChooseInputFile(p_, kit_, chosen)) {
        if (panel_.Shown()) RefreshPanel();  // the closed file, not a blank box
        return kMenuStay;
      }
      p_.shell.inputFileName = chosen;
      lastRepair_ = 0;  // the panel's last repair is this table's
      // A new file has no output copy yet, whatever a failed open left.
      p_.ClearState(OutputCopy);
      p_.file.resumeCopy = false;
      [[fallthrough]];
    }
    case kReopenInput:
      // Opening over an open file would leave its handles behind and, with
      // an output copy, empty that copy again: it is closed first, and the
      // work goes on in the copy.
      if (p_.State(InputOpen)) CloseDataFileKeepingCopy(p_);
      OpenDataFile(p_);
      // A failed open shows no numbers of the file before it.
      if (panel_.Shown()) RefreshPanel();
      EnableMenuItems(call.menu);
      break;
    case kDiagnose: Diagnose(); break;
    case kEofRemoval: EofRemoval(p_); break;
    case kRecordRepair:
      RecordRepairThenRecount(p_);
      RefreshPanel();
      break;
    case kHeaderRepair:
      HeaderRepair(p_, shell_, kHeaderRepairScreens);
      RefreshPanel();
      break;
    case kExternalRepair: {
      ScreenDiagnosisHost host(p_);
      ExternalRepair(p_, shell_, host, kExternalFromMenu);
      break;
    }
    case kMemoRepair:
      MemoRepair(p_);
      RefreshPanel();
      break;
    case kUncrossLink: {
      ScreenDiagnosisHost host(p_);
      UncrossLink(p_, shell_, host);
      break;
    }
    case kRunRecommended:
      if (p_.RepairCode != 0) ExecuteRepair(p_, shell_, p_.RepairCode);
      else p_.ui.MessageBoxApp(msg::kNoRepairChosen);
      break;
    case kRecordEdit: {
      // An editor of its own: its hint row and form would leave parts of
      // the panel showing around them.
      const Backdrop backdrop(kit_, kScreenBackdropRow);
      RecordRepair(p_, RecordRepairMode::kEdit);
      RefreshPanel();
      break;
    }
    case kBinaryEdit:
      BinaryEdit(p_);
      RefreshPanel();
      break;
    case kByteEdit:
      ByteEditor(p_, shell_);
      RefreshPanel();
      break;
    case kHeaderEditor:
      HeaderEditor(p_);
      RefreshPanel();
      break;
    case kInformation: MessageWindow(kit_, kit_.AppMessage(msg::kInformation)); break;
    case kAutoUnzap: AutomaticUnzap(p_); break;
    case kManualUnzap: ManualUnzap(p_); break;
    case kMemoExport: MemoExport(p_); break;
    case kMemoScan: MemoPointerScan(p_); break;
    case kChanges: ShowChangesWindow(p_, undo_); break;
    default:
      if (code >= kFirstOption && code <= kLastOption) RefreshPanel();
      break;
  }
  return kMenuStay;
}

}  // namespace vornhelm
