#pragma once
// The record form: the current record field by field, as the record layout
// of the viewer shows it and the record editor edits it.
#include <cstddef>
#include <cstdint>

#include "ui/form.h"

namespace vornhelm {

struct Program;

// Where the form's window stands and how big it is.
constexpr int kRecordFormRow = 4;
constexpr int kRecordFormHeight = 15;
constexpr int kRecordFormWidth = 78;
constexpr int kRecordFormHelp = 0xC050;
// Columns of a field's label (the first ten characters of its name).
constexpr size_t kRecordLabelWidth = 10;

// One field per FieldTable entry 0..field count, in order, labelled with the
// first ten characters of the name, as wide as the field's data, carrying
// the entry and exit procedures of its type.
Form BuildRecordForm(const Program& p);

// Builds the form into the view state and opens its window (the kit's record
// mode query then makes its fields fixed-width byte fields); false without a
// screen or when the window cannot open. CloseRecordForm removes it.
bool OpenRecordForm(Program& p);
void CloseRecordForm(Program& p);

// Fills `form` from the record's bytes (`length` of them held; bytes past
// them read as 0) and redraws it in the record form's window.
void ViewShowRecord(Program& p, Form& form, const uint8_t* record, size_t length);

}  // namespace vornhelm
