/*
 * Edits the record at the current view position in the record form. EditCurrentRecord selects the
 * form's window and writes the hint row. It fills the form from the view buffer and runs it. On
 * F10, StoreRecordForm copies the field values back into the view buffer and sets BufferDirty; the
 * file itself changes only at a later write-back. The window that was current before is selected
 * again on the way out.
 */
#include "screens/record_edit.h"

#include <algorithm>
#include <string>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "screens/field_procedures.h"
#include "ui/kit.h"
#include "viewer/record_form.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kHintColumn = 1;
constexpr size_t kHintWidth = 76;
constexpr std::string_view kHint =
    "Press F10 to save changes or access menu bar; ESC to abandon         F1=HELP";
constexpr int kFieldStatusWidth = 41;

// Entry 0 stands for the deletion flag even when no descriptor is loaded.
uint32_t EntryWidth(const Program& p, int i) { return i == 0 && p.file.fields.Empty(0) ? 1 : FieldWidth(p, i); }

// Fills the form from the record at the current position.
void FillForm(Program& p, Form& form) {
  const uint8_t* record = CurrentRecordBytes(p);
  const ViewState& v = p.view;
  // The byte count is what remains of the buffer from the current position, so the form is never
  // given bytes beyond its end.
  ViewShowRecord(p, form, record, v.dataBuffer.size() - (v.position - v.bufferStart));
}

}  // namespace

void StoreRecordForm(Program& p) {
  ViewState& v = p.view;
  if (!v.recordForm) return;
  CurrentRecordBytes(p);
  // Offsets grow by every field's width, disabled or hidden fields too, so the next field lands at
  // its true place: flag 1 and NAME 4 put NOTES at offset 5.
  const size_t base = v.position - v.bufferStart;
  size_t offset = 0;
  for (const FormField& field : v.recordForm->fields) {
    const size_t width = EntryWidth(p, field.code);
    if (field.width > 0 && field.enabled) {
      // Short values are padded with spaces, long ones are cut at the field width, and writing
      // stops at the end of the buffer.
      for (size_t k = 0; k < width && base + offset + k < v.dataBuffer.size(); ++k)
        v.dataBuffer[base + offset + k] = k < field.value.size() ? static_cast<uint8_t>(field.value[k]) : ' ';
    }
    offset += width;
  }
  p.SetState(BufferDirty);
}

bool EditCurrentRecord(Program& p) {
  ViewState& v = p.view;
  if (!p.ui.ScreenKit() || !v.recordForm || v.recordFormWindow < 0) return false;
  Kit& kit = *p.ui.ScreenKit();
  Form& form = *v.recordForm;
  const int saved = kit.CurrentWindow();
  kit.SelectWindow(v.recordFormWindow);
  form.topField = form.firstField;
  std::string hint(kHint);
  // Padded to the full width so no older text shows through.
  hint.resize(kHintWidth, ' ');
  kit.Write(kRecordHintRow, kHintColumn, hint, kRoleStatus);
  FillForm(p, form);

  FormRunOptions options;
  options.window = v.recordFormWindow;
  const FormResult result = RunForm(kit, form, options);
  // Both rows are cleared whether the form was saved or abandoned.
  kit.ClearRow(kFieldStatusRow, 0, kFieldStatusWidth);
  kit.ClearRow(kRecordHintRow, kHintColumn, static_cast<int>(kHintWidth), kRoleNormal);
  // Only F10 stores; Esc leaves the buffer and BufferDirty as they were.
  if (result == FormResult::kSaved) StoreRecordForm(p);
  ViewRedraw(p);
  kit.SelectWindow(saved);
  return result == FormResult::kSaved;
}

}  // namespace vornhelm
