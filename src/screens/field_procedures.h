#pragma once
// The entry and exit procedures of the record form's fields, bound by name:
// the entry names the field's type on the status row and says at once
// whether its data is acceptable; the exit keeps the cursor in the field
// until it is.
namespace vornhelm {

struct Program;
class Kit;

// Where the type label and the field-error indicator stand.
constexpr int kFieldStatusRow = 23;
constexpr int kFieldErrorColumn = 21;

// Binds char_data_entry/exit, numeric_data_entry/exit, memo_data_entry/exit,
// date_data_entry and logical_data_entry/exit in `kit`.
void BindRecordFieldProcedures(Program& p, Kit& kit);

}  // namespace vornhelm
