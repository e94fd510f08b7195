/*
 * Turns the loaded field table into a form of labelled fields and fills that form from a record's
 * bytes. BuildRecordForm makes one field per table entry, with entry 0 as the deletion flag, and
 * picks each field's entry and exit procedure names by its type letter. OpenRecordForm stores the
 * form in p.view.recordForm, shows it in a new window and selects the previously current window
 * again. ViewShowRecord walks a record's bytes in the same field order, using the same widths, and
 * redraws the form. The stored form and p.view.recordFormWindow are set and cleared together, with
 * -1 meaning no window.
 */
#include "viewer/record_form.h"

#include <algorithm>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "ui/kit.h"

namespace vornhelm {

namespace {

// The ten label columns plus two: fields start at column 12, as the layout test reads them.
constexpr int kFieldColumn = static_cast<int>(kRecordLabelWidth) + 2;

struct TypeProcedures {
  const char* entry;
  const char* exit;
};

// 'F' shares the numeric procedures and 'G' the memo ones. Any other type letter gets empty names,
// as the test's 'X' field shows.
TypeProcedures ProceduresFor(uint8_t type) {
  switch (type) {
    case 'C': return {"char_data_entry", "char_data_exit"};
    case 'D': return {"date_data_entry", "memo_data_exit"};
    case 'F':
    case 'N': return {"numeric_data_entry", "numeric_data_exit"};
    case 'G':
    case 'M': return {"memo_data_entry", "memo_data_exit"};
    case 'L': return {"logical_data_entry", "logical_data_exit"};
    default: return {"", ""};
  }
}

// Entry 0 stands for the deletion flag even when no descriptor is loaded.
uint32_t EntryWidth(const Program& p, int i) { return i == 0 && p.file.fields.Empty(0) ? 1 : FieldWidth(p, i); }

}  // namespace

Form BuildRecordForm(const Program& p) {
  Form form;
  form.name = "record_form";
  form.row = kRecordFormRow;
  form.column = kCentred;
  form.height = kRecordFormHeight;
  form.width = kRecordFormWidth;
  form.help = kRecordFormHelp;
  form.recordForm = true;
  // 78 - 2 - 12 = 64 columns are left between the window borders after the label column. A 70-byte
  // field shows 64 of them.
  const int room = kRecordFormWidth - 2 - kFieldColumn;
  // The loop runs to fieldCount inclusive because entry 0 is the flag. Missing descriptors are
  // skipped, except entry 0, which falls back to the DeleteFlag descriptor. Field codes therefore
  // keep the table index, not the vector position.
  for (int i = 0; i <= p.file.fieldCount; ++i) {
    const FieldDescriptor* d = p.file.fields[static_cast<size_t>(i)];
    const FieldDescriptor flag = FieldDescriptor::DeleteFlag();
    if (!d && i == 0) d = &flag;
    if (!d) continue;
    const int width = static_cast<int>(EntryWidth(p, i));
    const TypeProcedures procedures = ProceduresFor(d->Type());
    form.labels.push_back({i, 0, d->Name().substr(0, kRecordLabelWidth)});
    FormField field;
    field.code = i;
    field.row = i;
    field.column = kFieldColumn;
    field.width = std::min(width, room);  // 0: a hidden field
    // The length keeps the full data width while the shown width is clipped.
    field.length = width;
    field.entry = procedures.entry;
    field.exit = procedures.exit;
    form.fields.push_back(std::move(field));
  }
  return form;
}

bool OpenRecordForm(Program& p) {
  if (!p.ui.ScreenKit()) return false;
  // Any earlier form window is closed first, so only one record form window exists at a time.
  CloseRecordForm(p);
  Form& form = p.view.recordForm.emplace(BuildRecordForm(p));
  const int saved = p.ui.ScreenKit()->CurrentWindow();
  p.view.recordFormWindow = ShowForm(*p.ui.ScreenKit(), form, -1);
  // If ShowForm fails, the stored form is dropped so that the form and the window number never
  // disagree.
  if (p.view.recordFormWindow < 0) {
    p.view.recordForm.reset();
    return false;
  }
  // Selecting the saved window again leaves the window that was current before the form opened
  // still selected.
  p.ui.ScreenKit()->SelectWindow(saved);
  return true;
}

void CloseRecordForm(Program& p) {
  // The form state is cleared even when there is no screen kit.
  if (p.ui.ScreenKit() && p.view.recordFormWindow >= 0) p.ui.ScreenKit()->CloseWindow(p.view.recordFormWindow);
  p.view.recordFormWindow = -1;
  p.view.recordForm.reset();
}

void ViewShowRecord(Program& p, Form& form, const uint8_t* record, size_t length) {
  size_t offset = 0;
  for (FormField& field : form.fields) {
    // The offset advances by every field's width, hidden ones too, so later fields stay aligned.
    // With a 6-byte NAME and 3-byte AGE, the flag is at offset 0, NAME at 1..6 and AGE at 7..9.
    const size_t width = EntryWidth(p, field.code);
    if (field.width > 0) {
      std::string value(width, '\0');
      for (size_t k = 0; k < width && offset + k < length; ++k) value[k] = static_cast<char>(record[offset + k]);
      field.value = std::move(value);
    }
    offset += width;
  }
  // The fields are filled even without a window, and only the redraw needs one.
  if (!p.ui.ScreenKit() || p.view.recordFormWindow < 0) return;
  p.ui.ScreenKit()->SelectWindow(p.view.recordFormWindow);
  ShowForm(*p.ui.ScreenKit(), form, p.view.recordFormWindow);
}

}  // namespace vornhelm
