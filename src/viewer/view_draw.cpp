// Drawing the view window in its three layouts, and the position line.
#include "viewer/view_draw.h"

#include <cstdio>

#include "program/program.h"
#include "diagnosis/record_tests.h"
#include "ui/kit.h"
#include "viewer/record_form.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// Status row where ViewPositionLine draws; the record marker starts at column 35 and the position
// text at column 42.
constexpr int kPositionRow = 23;

// Formats one long into a 64-byte stack buffer; snprintf truncates longer output instead of
// writing past it.
std::string Printf(const char* format, long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The record check the record layout shows: the auto-align search uses the
// yes/no test, whose answer stands in BadCharData.
void CheckShownRecord(Program& p) {
  ViewState& v = p.view;
  // Without the whole record in the buffer there is nothing to judge, so all five flags
  // RecordMarker reads are cleared and the marker shows blanks.
  if (!v.Holds(v.position) || v.position + p.file.workingHeader.recordLength > v.bufferEnd + 0u) {
    p.DamageFlags &= ~(BadFieldData | BadCharData | BadDeleteFlag | BadDecimalPoint | DeletedSeen);
    return;
  }
  const uint8_t* record = &v.At(v.position);
  // With auto-align on, only BadCharData is set or cleared here; the other damage flags keep what
  // an earlier check left.
  if (p.Option(kOptAutoAlign)) {
    if (IsRecordValid(p, record)) p.DamageFlags |= BadCharData;
    else p.DamageFlags &= ~BadCharData;
  } else {
    CheckRecord(p, record);
  }
}

// The record layout: the record at the current position in the record form,
// when one is open.
void ShowCurrentRecord(Program& p, Kit* kit) {
  ViewState& v = p.view;
  // A kit, an open record form and its still existing window are all required; otherwise the
  // record layout draws nothing.
  if (!kit || !v.recordForm || !kit->GetWindow(v.recordFormWindow)) return;
  const uint8_t* record = nullptr;
  size_t held = 0;
  // A position outside the buffer leaves record null and held 0, and both are passed on unchanged.
  // Example: bufferStart 100, buffer size 28672 and position 150 give offset 50 and held 28622.
  if (v.position >= v.bufferStart && v.position - v.bufferStart < v.dataBuffer.size()) {
    record = v.dataBuffer.data() + (v.position - v.bufferStart);
    held = v.dataBuffer.size() - (v.position - v.bufferStart);
  }
  // The current window is saved and put back around ViewShowRecord, so the caller's window
  // selection outlives the form drawing.
  const int saved = kit->CurrentWindow();
  ViewShowRecord(p, *v.recordForm, record, held);
  kit->SelectWindow(saved);
  kit->Refresh();
}

// Bytes are laid out row by row from windowTop, InnerWidth bytes per row, one glyph each. Drawing
// stops at the first position at or past bufferEnd; positions before bufferStart keep the cleared
// cell.
void DrawCharacters(Program& p, Kit& kit, const Window& w) {
  ViewState& v = p.view;
  kit.ClearWindow(w.id);
  const uint32_t columns = static_cast<uint32_t>(w.InnerWidth());
  for (int row = 0; row < w.InnerHeight(); ++row) {
    for (uint32_t column = 0; column < columns; ++column) {
      const uint32_t pos = v.windowTop + static_cast<uint32_t>(row) * columns + column;
      if (pos >= v.bufferEnd) return;
      if (pos < v.bufferStart) continue;  // never read before the buffer
      const uint8_t byte = v.At(pos);
      // Bytes inside the marked block, both ends included, and the end-of-file mark are drawn in
      // the status role so they stand out.
      const bool marked = p.State(BlockMarked) && pos >= v.blockStart && pos <= v.blockEnd;
      const int role = marked || byte == kEofMark ? kRoleStatus : kRoleNormal;
      kit.screen().Put(w.InnerRow() + row, w.InnerColumn() + static_cast<int>(column), byte, kit.Attr(role));
    }
  }
}

// Each row holds 16 bytes: two hex digits and a space per byte in columns 0 to 47, and the byte as
// a glyph at column 48 + j. Example: byte 0x4F at j = 2 writes "4F " at column 6 and its glyph at
// column 50.
void DrawHex(Program& p, Kit& kit, const Window& w) {
  ViewState& v = p.view;
  kit.ClearWindow(w.id);
  static const char kDigits[] = "0123456789ABCDEF";
  for (int row = 0; row < w.InnerHeight(); ++row) {
    for (uint32_t j = 0; j < 16; ++j) {
      const uint32_t pos = v.windowTop + 16 * static_cast<uint32_t>(row) + j;
      if (pos >= v.bufferEnd) return;
      if (pos < v.bufferStart) continue;
      const uint8_t byte = v.At(pos);
      const char hex[3] = {kDigits[byte >> 4], kDigits[byte & 15], ' '};
      kit.WriteIn(w.id, row, static_cast<int>(3 * j), std::string_view(hex, 3), kRoleNormal);
      kit.screen().Put(w.InnerRow() + row, w.InnerColumn() + 48 + static_cast<int>(j), byte, kit.Attr(kRoleNormal));
    }
  }
}

// Uses the same geometry as the draw functions; nothing moves when the position lies above
// windowTop. Example in the hex digits: offset 35 is row 2, column 3 * 3 = 9, plus one when
// cursorLowDigit is set.
void PlaceCursor(Program& p, Kit& kit, const Window& w) {
  const ViewState& v = p.view;
  if (v.position < v.windowTop) return;
  const uint32_t offset = v.position - v.windowTop;
  if (p.State(CharView)) {
    // The width is taken as at least 1, so a zero-width window cannot cause a division by zero.
    const uint32_t columns = static_cast<uint32_t>(std::max(w.InnerWidth(), 1));
    kit.screen().SetCursor(w.InnerRow() + static_cast<int>(offset / columns),
                           w.InnerColumn() + static_cast<int>(offset % columns));
  } else if (p.State(CharPane)) {
    kit.screen().SetCursor(w.InnerRow() + static_cast<int>(offset / 16),
                           w.InnerColumn() + 48 + static_cast<int>(offset % 16));
  } else {
    kit.screen().SetCursor(w.InnerRow() + static_cast<int>(offset / 16),
                           w.InnerColumn() + static_cast<int>(3 * (offset % 16)) + (v.cursorLowDigit ? 1 : 0));
  }
}

// The current record number, as the position line shows it: 1 in the header.
// False while the position lies in the header or no header is valid.
bool UpdateRecordNumber(Program& p) {
  const uint32_t pos = p.view.position;
  p.view.recordNumber = 1;
  const DbfHeader& h = p.file.workingHeader;
  // A zero record length is refused here because it would divide by zero below.
  if (!p.State(HeaderValid) || pos <= h.headerLength || h.recordLength == 0) return false;
  // headerLength + 1 is the first byte of record 1. Example: headerLength 1000, recordLength 50,
  // position 1051 gives (1051 - 1000 - 1) / 50 + 1 = 2.
  p.view.recordNumber = (pos - h.headerLength - 1) / h.recordLength + 1;
  return true;
}

// The name of the memo field on show: the entry the memo field list points at.
std::string MemoFieldName(const Program& p) {
  const DataFile& f = p.file;
  // A cursor past the end of the list, including any cursor on an empty list, yields an empty
  // name.
  if (f.memoFieldCursor >= f.memoFields.size()) return "";
  const FieldDescriptor* d = f.fields[static_cast<size_t>(f.memoFields[f.memoFieldCursor])];
  return d ? d->Name() : "";
}

}  // namespace

// Updates recordNumber through UpdateRecordNumber, then picks the text: file position without a
// valid header, header position inside the header, otherwise record and file position.
std::string PositionText(Program& p) {
  const uint32_t pos = p.view.position;
  if (!UpdateRecordNumber(p)) {
    if (!p.State(HeaderValid)) return Printf("File position %-8ld", pos);
    return Printf("Header position %-8ld", pos);
  }
  char text[80];
  std::snprintf(text, sizeof text, "Record %-8ld file position %-8ld", static_cast<long>(p.view.recordNumber),
                static_cast<long>(pos));
  return text;
}

// The checks run from most to least serious, so a record flagged both with a field error and as
// deleted shows "error".
std::string RecordMarker(const Program& p) {
  if (!p.State(RecordMode)) return "       ";
  if (p.Damage(BadFieldData | BadDeleteFlag | BadDecimalPoint)) return "error";
  if (p.Damage(BadCharData)) return "binary";
  if (p.Damage(DeletedSeen)) return "deleted";
  return "       ";
}

void ViewRedraw(Program& p) {
  // ViewerFrozen, which RecordScanMode sets, keeps every layout from drawing during record passes.
  if (p.State(ViewerFrozen)) return;
  Kit* kit = p.ui.ScreenKit();
  // The record layout draws through the record form rather than the view window. CheckShownRecord
  // runs first so the damage flags describe this record when the position line is drawn next.
  if (p.State(RecordMode)) {
    CheckShownRecord(p);
    ShowCurrentRecord(p, kit);
    return;
  }
  const Window* w = kit ? kit->GetWindow(p.view.windowId) : nullptr;
  if (!w) return;
  if (p.State(CharView)) DrawCharacters(p, *kit, *w);
  else DrawHex(p, *kit, *w);
  PlaceCursor(p, *kit, *w);
  kit->Refresh();
}

void ViewPositionLine(Program& p) {
  // Nothing at all is drawn while unzap runs.
  if (p.State(UnzapRunning)) return;
  Kit* kit = p.ui.ScreenKit();
  if (!kit) {
    // Nothing is drawn: only the record number the line keeps is needed.
    if (p.State(ViewerShown) && !p.State(MemoView)) UpdateRecordNumber(p);
    return;
  }
  if (!p.State(ViewerShown) && !p.State(MemoView)) {
    // Nothing to show: the row is left as an empty status row looks.
    const int palette = kit->SelectPalette(Palettes::kStatusRow);
    // The marker and position part of the row is cleared in the status-row palette, and the
    // previous palette is put back.
    kit->ClearRow(kPositionRow, 32, 48);
    kit->SelectPalette(palette);
    return;
  }
  kit->ClearRow(kPositionRow, 32, 48);
  // The memo view clears the row from column 0 as well, then shows the field name at column 1 and
  // the block number at 42 in place of the record text.
  if (p.State(MemoView)) {
    kit->ClearRow(kPositionRow, 0, 48);
    kit->Write(kPositionRow, 1, "Memo field " + MemoFieldName(p), kRoleStatus);
    kit->Write(kPositionRow, 42, Printf("Memo block number %-8ld", p.memo.currentBlock), kRoleStatus);
    return;
  }
  kit->Write(kPositionRow, 42, PositionText(p), kRoleStatus);
  // The marker takes columns 35 to 41, just before the position text at 42.
  kit->Write(kPositionRow, 35, RecordMarker(p), kRoleStatus);
}

}  // namespace vornhelm
