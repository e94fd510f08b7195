#pragma once
// Editing the current record in the record form: F10 writes the fields back
// into the record, Esc abandons the edit.
namespace vornhelm {

struct Program;

constexpr int kRecordHintRow = 3;

// Runs the record form over the record at the current position (which
// record repair keeps at a record start). Returns true when the record was
// saved (the view buffer then holds it and BufferDirty is set).
bool EditCurrentRecord(Program& p);

// Writes the record form's field values over the record at the current
// position, field by field at their offsets; hidden fields keep their bytes.
void StoreRecordForm(Program& p);

}  // namespace vornhelm
