// The binary editor: the working file in hexadecimal, 256 bytes a page,
// typed as hexadecimal digits or, in the character column, as characters.
#include "viewer/binary_editor.h"

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "ui/kit.h"
#include "viewer/editor_keys.h"
#include "viewer/editor_screen.h"
#include "viewer/editors.h"
#include "viewer/search.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// Bytes on one editor page; pages start at 1, 257, 513 and so on.
constexpr uint32_t kPage = 256;
// Viewer modes that BinaryEdit clears on entry so that none of them is still set while it edits.
constexpr uint32_t kModeGroup = UnzapRunning | RecordMode | HeaderBuildMode | MemoView;
// Key code 2 ends bin_edit_action the same way an escape does.
constexpr int kExitKey = 2;

// 0 to 15 for a hexadecimal digit in either case, -1 otherwise ('g' gives -1).
int HexValue(int key) {
  if (key >= '0' && key <= '9') return key - '0';
  if (key >= 'A' && key <= 'F') return key - 'A' + 10;
  if (key >= 'a' && key <= 'f') return key - 'a' + 10;
  return -1;
}

// The header is in the buffer whenever the view starts at the top of the
// records; a header changed elsewhere is written first.
void LoadWithHeader(Program& p) {
  ViewState& v = p.view;
  // Positions are 1-based, so the first record byte is headerLength + 1.
  const uint32_t first = p.file.workingHeader.headerLength + 1u;
  // Saved because ViewGoTo moves the position.
  const uint32_t position = v.position;
  const uint32_t start = v.bufferStart;
  if (p.State(HeaderDirty)) {
    // Writing the changed header first means the buffer reloaded from position 1 holds it.
    WriteHeader(p, p.file.workHandle, false);
    ViewGoTo(p, start == first ? 1 : start);
  } else if (start == first) {
    ViewGoTo(p, 1);
  } else {
    return;
  }
  // Otherwise the page holding it is shown: for position 300 the page starts at 257.
  if (v.Holds(position)) v.position = position;
  else ShowPageAt(p, kPage * ((position - 1) / kPage) + 1, position);
}

// A header byte changed in the buffer becomes the working header.
void TakeHeaderBack(Program& p) {
  ViewState& v = p.view;
  // If the buffer still does not start at 1 after ViewGoTo, the header cannot be parsed from it,
  // so nothing is taken back.
  if (v.bufferStart != 1) ViewGoTo(p, 1);
  if (v.bufferStart != 1) return;
  ParseHeaderImage(p, v.dataBuffer.data(), v.bufferEnd - v.bufferStart);
  LoadHeader(p, LoadMode::kRecheck);
}

void ToggleCharPane(Program& p) {
  if (p.State(CharPane)) p.ClearState(CharPane);
  else p.SetState(CharPane);
  // Either pane starts at the high digit.
  p.view.cursorLowDigit = false;
}

}  // namespace

void BinaryTypeKey(Program& p, int key, bool& headerTouched) {
  ViewState& v = p.view;
  // Only a byte that is loaded and lies within the file is edited.
  if (!v.Holds(v.position) || v.position > p.file.fileSize) return;
  uint8_t& byte = v.At(v.position);
  if (p.State(CharPane)) {
    byte = static_cast<uint8_t>(key & 0xFF);
  } else {
    const int digit = HexValue(key);
    if (digit < 0) return;  // only hexadecimal digits count
    // With byte 0xFF, '4' as the high digit gives 0x4F; after the cursor moves to the low half,
    // '1' gives 0x41.
    byte = v.cursorLowDigit ? static_cast<uint8_t>((byte & 0xF0) | digit)
                            : static_cast<uint8_t>((byte & 0x0F) | (digit << 4));
  }
  p.SetState(BufferDirty);
  // Positions 1 through headerLength are header bytes.
  if (v.position <= p.file.workingHeader.headerLength) headerTouched = true;
  EditorCursorRight(p);
  ViewRedraw(p);
  ViewPositionLine(p);
}

int bin_edit_action(Program& p, int flags, int key) {
  if ((flags & kMenuEscaped) != 0 || key == kExitKey) return kMenuLeave;
  if (key == kKeyTab) {
    ToggleCharPane(p);
    ViewRedraw(p);
    return kMenuStay;
  }
  bool touched = false;
  // `touched` is discarded, so a header byte typed through this action is not parsed back here.
  BinaryTypeKey(p, key, touched);
  return kMenuStay;
}

int bytestreamaction(Program&, int, int) { return kMenuStay; }

MenuAction BinEditMenuAction(Program& p) {
  // The lambda captures p by reference, so the Program must outlive the action.
  return [&p](MenuCall& call) { return bin_edit_action(p, call.flags, call.code); };
}

MenuAction ByteStreamMenuAction(Program& p) {
  return [&p](MenuCall& call) { return bytestreamaction(p, call.flags, call.code); };
}

void BinaryEdit(Program& p) {
  // Without a screen kit or an open input file the editor does nothing.
  if (!p.ui.ScreenKit() || !p.State(InputOpen)) return;
  Kit& kit = *p.ui.ScreenKit();
  ViewState& v = p.view;
  p.ClearState(ViewerFrozen | CharView | ByteEditMode | kModeGroup);
  p.SetState(ByteEditMode);
  p.ClearState(CharPane);
  v.cursorLowDigit = false;
  p.SetState(ViewerFrozen | ViewerShown);
  bool headerTouched = false;
  EditorScreen screen = OpenEditorScreen(p, EditorKind::kBinary);
  LoadWithHeader(p);
  // A position of 0 counts as 1, so (position - 1) cannot wrap around in the page computation.
  const uint32_t position = std::max<uint32_t>(v.position, 1);
  ShowPageAt(p, kPage * ((position - 1) / kPage) + 1, position);
  p.ClearState(ViewerFrozen);
  ViewRedraw(p);
  ViewPositionLine(p);
  p.ui.PushHelp(kBinaryEditorHelp);
  // Whether Push succeeded is kept so that Pop runs only when it did.
  screen.listPushed = kit.Lists().Push();

  for (bool done = false; !done;) {
    const int key = EditorKeyInput(p, false);
    switch (key) {
      case kEditorNoKey:
      // kEditorNoKey ends the loop as well as an escape does.
      case kEditorEscape: done = true; break;
      case kEditorAltF: ViewWriteBack(p, false); break;
      case kEditorAltS: ByteSearch(p, false); break;
      case kEditorAltA: ByteSearch(p, true); break;
      case kEditorTab:
        ToggleCharPane(p);
        ViewRedraw(p);
        break;
      default: BinaryTypeKey(p, key, headerTouched); break;
    }
  }

  if (screen.listPushed) kit.Lists().Pop();
  // The header is parsed back only when a header byte was typed, before the editor screen closes.
  if (headerTouched) TakeHeaderBack(p);
  p.ClearState(ViewerShown);
  ViewPositionLine(p);
  CloseEditorScreen(p, screen);
  p.ui.PopHelp();
}

}  // namespace vornhelm
