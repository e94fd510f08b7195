// The byte editor: the working file as characters, 1 024 bytes a page, with
// the block, file and search commands behind its Alt keys.
#include "program/program.h"
#include "program/shell_service.h"
#include "ui/kit.h"
#include "viewer/block_commands.h"
#include "viewer/editor_keys.h"
#include "viewer/editor_screen.h"
#include "viewer/editors.h"
#include "viewer/file_commands.h"
#include "viewer/search.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// Cleared on entry, so the editor starts in the character layout whatever mode ran before.
constexpr uint32_t kModeGroup = UnzapRunning | RecordMode | HeaderBuildMode | MemoView;

// With a valid header the view starts on the records, on the page of the
// records area that holds the current position.
void BringRecordsIntoView(Program& p) {
  ViewState& v = p.view;
  if (!p.State(HeaderValid)) return;
  // Records begin one past the header, so a 97-byte header puts the first record at position 98.
  const uint32_t first = p.file.workingHeader.headerLength + 1u;
  // Nothing to do when the buffer already starts within the records.
  if (v.bufferStart >= first) return;
  const uint32_t remembered = v.position;
  p.SetState(ViewerFrozen);
  ViewGoTo(p, first);
  if (remembered >= first && remembered <= p.file.fileSize) {
    const uint32_t page = ViewPageSize(p);
    // Rounds the remembered position down to a page boundary counted from the first record: with
    // first 98, page 1024 and remembered 2000, top is 1024*1+98 = 1122.
    const uint32_t top = page * ((remembered - first) / page) + first;
    // The cursor returns to the remembered byte only when the move worked and the byte is held and
    // not above the window top; otherwise it stays on the first record.
    if (ViewMove(p, int64_t{top} - v.windowTop) == 0 && v.Holds(remembered) && remembered >= v.windowTop)
      v.position = remembered;
  }
  p.ClearState(ViewerFrozen);
}

// A key that is no command: typed over the byte under the cursor.
void TypeKey(Program& p, int key) {
  ViewState& v = p.view;
  const uint32_t header = p.file.workingHeader.headerLength;
  // Backspace steps left and blanks the byte there, but never before position 1 or before the
  // buffer's start.
  if (key == kKeyBackspace && v.position >= 1 && v.position - 1 >= v.bufferStart && v.position - 1 >= 1) {
    if (EditorCursorLeft(p) && v.Holds(v.position)) {
      v.At(v.position) = ' ';
      p.SetState(BufferDirty);
    }
    ViewRedraw(p);
    ViewPositionLine(p);
    return;
  }
  // Control codes are refused past the header; inside the header any value can be typed.
  if (v.position > header && key < 32) {
    p.ui.StatusLine("must be ascii");
    return;
  }
  // Bytes that the buffer does not hold are not part of the file.
  if (!v.Holds(v.position) || v.position > p.file.fileSize) return;
  // Only the low byte of the key code is stored.
  v.At(v.position) = static_cast<uint8_t>(key & 0xFF);
  p.SetState(BufferDirty);
  EditorCursorRight(p);
  ViewRedraw(p);
  ViewPositionLine(p);
}

void Repeat(Program& p, RepeatCommand last) {
  if (last == RepeatCommand::kGoto) GotoCommand(p, true);
  else if (last == RepeatCommand::kSearch) TextSearch(p, true);
}

}  // namespace

void ByteEditor(Program& p, Shell& shell) {
  // Without a screen kit or an open input file, nothing is shown.
  if (!p.ui.ScreenKit() || !p.State(InputOpen)) return;
  Kit& kit = *p.ui.ScreenKit();
  p.ClearState(ViewerFrozen | CharView | ByteEditMode | kModeGroup);
  p.SetState(CharView | ViewerShown);
  EditorScreen screen = OpenEditorScreen(p, EditorKind::kByte);
  screen.listPushed = kit.Lists().Push();
  BringRecordsIntoView(p);
  ViewState& v = p.view;
  const uint32_t page = ViewPageSize(p);
  // A cursor off the current page gets a page shown at its position.
  if (v.position < v.windowTop || v.position - v.windowTop >= page) ShowPageAt(p, v.position, v.position);
  RepeatCommand last = RepeatCommand::kNone;
  ViewRedraw(p);
  ViewPositionLine(p);
  p.ui.PushHelp(kByteEditorHelp);

  for (bool done = false; !done;) {
    const int key = EditorKeyInput(p, false);
    switch (key) {
      case kEditorNoKey:
      case kEditorEscape: done = true; break;
      case kEditorAltB: MarkBlock(p, last); break;
      case kEditorAltC: CopyBlock(p); break;
      case kEditorAltD: DeleteBlock(p); break;
      case kEditorAltF: WriteFile(p); break;
      case kEditorAltG:
        last = RepeatCommand::kGoto;
        GotoCommand(p, false);
        break;
      case kEditorAltM: MoveBlock(p); break;
      case kEditorAltP: PasteFile(p, shell); break;
      case kEditorAltS:
        last = RepeatCommand::kSearch;
        TextSearch(p, false);
        break;
      // Repeats the last goto or search; MarkBlock can also set goto as the last command.
      case kEditorAltA: Repeat(p, last); break;
      case kEditorAltU: UndeleteBlock(p); break;
      case kEditorAltW: WriteBlock(p); break;
      default: TypeKey(p, key); break;
    }
  }

  if (screen.listPushed) kit.Lists().Pop();
  // Leaving drops the mark and frees the undelete copy, so Alt+U in a later session finds nothing
  // to restore.
  p.ClearState(BlockMarked | ViewerShown);
  p.file.blockBuffer.clear();
  p.file.blockBuffer.shrink_to_fit();
  ViewPositionLine(p);
  CloseEditorScreen(p, screen);
  p.ui.PopHelp();
}

}  // namespace vornhelm
