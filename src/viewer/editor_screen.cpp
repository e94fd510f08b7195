/*
 * Builds and removes the editors' screen: a backdrop below the menu bar, blanked rows, the file
 * name for the byte editor, a framed key panel at column 66 and a framed view window beside it.
 * The view window's id and inner size become the viewer's. CloseEditorScreen undoes this through
 * ids kept in EditorScreen and the view state, so the two go as a pair.
 */
#include "viewer/editor_screen.h"

#include "program/program.h"
#include "ui/kit.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kBackdropRow = 1;
constexpr int kBlankRow = 3;
constexpr int kBlankRowWidth = 70;
constexpr int kNameRow = 4;
constexpr int kNameColumn = 30;
constexpr size_t kNameLength = 13;
constexpr int kWindowRow = 5;
constexpr int kWindowHeight = 18;
constexpr int kViewWidth = 66;
constexpr int kPanelColumn = 66;
constexpr int kPanelWidth = 14;

const std::string kRule(12, '\xC4');
const std::string kBlank(12, ' ');

}  // namespace

std::vector<std::string> KeyPanelLines(EditorKind kind) {
  if (kind == EditorKind::kByte)
    return {"ALT commands", kBlank,         "option   ALT", kRule,          "Mark Block B",
            "Write Blck W", "Write File F", "Move Block M", "Goto Byte  G", "Search     S",
            "Copy Block C", "Undelete   U", "Srch Again A", "Del Block  D", "Paste File P"};
  // The binary panel has 16 lines, one per inner row of the 18-row window; the byte panel has 15.
  return {"ESC to exit ", "ALT commands", "option   ALT", kRule,          "Search     S", "Srch Again A",
          kRule,          kBlank,         "HOME= top of", "      file  ", "END = end of", "      file  ",
          kRule,          "TAB switches", "between Hex ", "and ASCII   "};
}

EditorScreen OpenEditorScreen(Program& p, EditorKind kind) {
  EditorScreen screen;
  Kit& kit = *p.ui.ScreenKit();
  screen.savedWindow = kit.CurrentWindow();
  // Everything below the menu bar is the editor's: the information panel
  // stays whole beneath and shows again when the editor closes.
  screen.backdrop = kit.OpenBackdrop(kBackdropRow);
  kit.ClearRow(kBlankRow, 0, kBlankRowWidth, kRoleNormal);
  if (kind == EditorKind::kByte) {
    kit.ClearRow(kNameRow, 0, kit.Columns(), kRoleNormal);
    kit.Write(kNameRow, kNameColumn, p.shell.inputFileName.substr(0, kNameLength), kRoleNormal);
  }
  kit.ClearRow(kit.BottomRow(), 0, kit.Columns(), kRoleStatus);
  // Both windows span rows 5 to 22, leaving the bottom row for status.
  screen.keyPanel = kit.OpenWindow({kWindowRow, kPanelColumn, kWindowHeight, kPanelWidth, "", true, kRoleNormal});
  const std::vector<std::string> lines = KeyPanelLines(kind);
  for (size_t i = 0; i < lines.size(); ++i) kit.WriteIn(screen.keyPanel, static_cast<int>(i), 0, lines[i], kRoleNormal);
  const int view = kit.OpenWindow({kWindowRow, 0, kWindowHeight, kViewWidth, "", true, kRoleNormal});
  p.view.windowId = view;
  if (const Window* w = kit.GetWindow(view)) {
    p.view.rows = w->InnerHeight();
    p.view.columns = w->InnerWidth();
  }
  return screen;
}

void CloseEditorScreen(Program& p, EditorScreen& screen) {
  Kit& kit = *p.ui.ScreenKit();
  kit.CloseWindow(p.view.windowId);
  kit.CloseWindow(screen.keyPanel);
  p.view.windowId = -1;
  p.view.rows = p.view.columns = 0;
  screen.keyPanel = -1;
  kit.ClearRow(kNameRow, 0, kit.Columns(), kRoleNormal);
  kit.CloseWindow(screen.backdrop);
  screen.backdrop = -1;
  if (kit.GetWindow(screen.savedWindow)) kit.SelectWindow(screen.savedWindow);
}

void ShowPageAt(Program& p, uint32_t top, uint32_t position) {
  ViewState& v = p.view;
  // Reload when the page starts before the buffer, the position is not held, or the top lies after
  // the position; a failed load changes nothing.
  if (top < v.bufferStart || !v.Holds(position) || top > position) {
    if (ViewGoTo(p, top) != 0) return;
  }
  v.windowTop = top;
  // The cursor moves only to a held byte or the buffer's start; otherwise it keeps its old
  // position.
  if (v.Holds(position) || position == v.bufferStart) v.position = position;
}

}  // namespace vornhelm
