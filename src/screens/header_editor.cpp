// HeaderEditor and `hdr_edit_action`, the action procedure of its menu
// `hdr_edit_menu`.
#include "screens/header_editor.h"

#include <algorithm>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "repair/header_copy.h"
#include "ui/kit.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr uint32_t kEditorClears = CharView | ByteEditMode | UnzapRunning | RecordMode | HeaderBuildMode | MemoView;
constexpr int kPromptRow = 3;
constexpr uint32_t kSmallestRecordBuffer = 80;

enum EditorCommand : int { kEditHeader = 1, kWriteCopy = 2, kLeave = 3 };

class EditorSession {
 public:
  EditorSession(Program& p, int window) : p_(p), kit_(*p.ui.ScreenKit()), window_(window) {}

  int Action(MenuCall& call) {
    kit_.ClearBottomRow();
    if (call.flags & kMenuEscaped) return kMenuEnd;
    switch (call.code) {
      case kEditHeader: Edit(); return kMenuStay;
      case kWriteCopy: WriteHeaderCopy(p_); return kMenuStay;
      case kLeave: return kMenuLeave;
      default: return kMenuStay;
    }
  }

 private:
  // Runs the form; a split, a join or a new field count ends a run and the
  // form is built again on the same cell.
  void Edit() {
    kit_.ClearRow(kPromptRow, 0, kit_.Columns(), kRoleNormal);
    kit_.Write(kPromptRow, 1, "Press F10 to save changes or access menu bar; ESC to abandon", kRoleNormal);
    p_.ui.StatusLine("");
    int focus = kCellVersion;
    for (bool again = true; again;) {
      again = false;
      Form form = BuildHeaderForm(p_);
      form.firstField = IndexOf(form, focus);
      FormRunOptions options;
      options.window = window_;
      options.commandKeys = {kKeySplitField, kKeyJoinField, kKeyRebuildForm};
      options.onKey = [&](int key, FormField& field) {
        focus = field.code;
        if (key == kKeySplitField || key == kKeyJoinField) {
          if (const FieldProcedure* procedure = kit_.Procedure(key == kKeySplitField ? "addfld" : "delfld")) {
            FieldCall call{kit_, form, field, 0, 0};
            (*procedure)(call);
          }
        }
        again = true;
        return true;
      };
      kit_.SelectWindow(window_);
      RunForm(kit_, form, options);
    }
    Form shown = BuildHeaderForm(p_);
    ShowForm(kit_, shown, window_);
  }

  static int IndexOf(const Form& form, int code) {
    for (size_t i = 0; i < form.fields.size(); ++i)
      if (form.fields[i].code == code) return static_cast<int>(i);
    // A row that went away: the last row's name cell, else the first cell.
    for (size_t i = form.fields.size(); i-- > 0;)
      if (form.fields[i].code >= kCellFirstRow && form.fields[i].kind == FieldKind::kText) return static_cast<int>(i);
    return 0;
  }

  Program& p_;
  Kit& kit_;
  int window_;
};

// `edit_hdr_exit`: the edited header is tested again.
void EditHeaderExit(Program& p) {
  LoadHeader(p, LoadMode::kRecheck);
  p.ui.RefreshInformationPanel();
}

}  // namespace

int HeaderEditor(Program& p) {
  if (!p.ui.ScreenKit()) return 0;
  Kit& kit = *p.ui.ScreenKit();
  if (p.Damage(BadVersion)) p.ui.MessageBox("Version number unknown, must be entered first.");
  p.file.recordBuffer = {};
  p.ClearState(kEditorClears);
  std::fill(p.file.workingHeader.reserved.begin(), p.file.workingHeader.reserved.begin() + 4, 0);
  if (p.State(BufferDirty)) ViewWriteBack(p, false);

  const uint16_t startLength = p.file.workingHeader.headerLength;
  const bool validAtStart = p.State(HeaderValid);
  BindHeaderEditorProcedures(p);
  const int saved = kit.CurrentWindow();
  Form form = BuildHeaderForm(p);
  const int window = ShowForm(kit, form, -1);
  if (std::optional<Menu> menu = kit.LoadMenu("hdr_edit_menu"); menu && window >= 0) {
    kit.Write(kPromptRow, 1, "Press F10 to save changes or acess menu bar; ESC to abandon", kRoleNormal);
    EditorSession session(p, window);
    RunMenu(kit, *menu, [&](MenuCall& call) { return session.Action(call); });
  }
  int result = 0;
  const uint32_t length = std::max<uint32_t>(p.file.workingHeader.recordLength, kSmallestRecordBuffer);
  try {
    p.file.recordBuffer.assign(length + 1, 0);
  } catch (const std::bad_alloc&) {
    p.ui.MessageBox("Memory Allocation Error, exit VORNHELM and retry");
    result = kHeaderEditorAllocationFailed;
  }
  if (window >= 0) kit.CloseWindow(window);
  kit.SelectWindow(saved);
  EditHeaderExit(p);
  // Splits, joins and a new field count change the header's length; the
  // records then move with it when the header is written. The length of a
  // damaged header says nothing about where its records begin.
  if (validAtStart && p.file.workingHeader.headerLength != startLength && p.file.recordsMovedFrom == 0)
    p.file.recordsMovedFrom = startLength;
  return result;
}

}  // namespace vornhelm
