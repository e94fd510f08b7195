/*
 * Supplies the record form's entry and exit procedures, bound by name in a Kit. The exit judges
 * the field's bytes with JudgeField and returns kKeep to hold the cursor, 1 when the call carries
 * kCallSave and 0 otherwise; the entry writes the type label and runs that same check at once. A
 * failed check shows a message box with pending keys set aside and requeued, then rewrites the
 * label the box cleared.
 */
#include "screens/field_procedures.h"

#include <string>
#include <vector>

#include "program/program.h"
#include "repair/field_rules.h"
#include "ui/kit.h"

namespace vornhelm {

namespace {

// Returned to keep the cursor in the field.
constexpr int kKeep = -1;
constexpr int kLabelRowWidth = 41;
constexpr int kErrorWidth = 20;
// Twenty characters, the same width the exit blanks, so the two overwrite each other exactly.
constexpr std::string_view kErrorInField = " error in field     ";
constexpr std::string_view kInvalidData =
    " Data in field is invalid.  Correct data before exiting field\n or press ESC to abandon.";

struct FieldType {
  const char* entry;
  const char* exit;  // nullptr: the exit is bound under another type's name
  const char* label;
};

// The date type has no exit bound under its own name.
const FieldType kTypes[] = {
    {"char_data_entry", "char_data_exit", "Field type CHARACTER"},
    {"numeric_data_entry", "numeric_data_exit", "Field type NUMERIC   "},
    {"memo_data_entry", "memo_data_exit", "Field type MEMO      "},
    {"date_data_entry", nullptr, "Field type DATE      "},
    {"logical_data_entry", "logical_data_exit", "Field type LOGICAL   "},
};

// A view of the string's bytes, valid only while that string lives.
std::span<const uint8_t> Bytes(const std::string& value) {
  return {reinterpret_cast<const uint8_t*>(value.data()), value.size()};
}

// The label of the field's type, put back after a message box cleared the row.
std::string_view LabelOf(const Program& p, int field) {
  const FieldDescriptor* d = p.file.fields[static_cast<size_t>(field)];
  // Field 0 and an empty slot both count as character; N and F share the numeric label, M and G
  // the memo label.
  switch (field == 0 || !d ? 'C' : d->Type()) {
    case 'N': case 'F': return kTypes[1].label;
    case 'M': case 'G': return kTypes[2].label;
    case 'D': return kTypes[3].label;
    case 'L': return kTypes[4].label;
    default: return kTypes[0].label;
  }
}

// The message box, with an event that already waits taken aside so that it
// does not dismiss the box, and put back afterwards.
void ShowInvalid(Program& p, Kit& kit, int field) {
  std::vector<int> aside;
  while (kit.QueuedKeys() > 0) aside.push_back(kit.ReadEvent().key);
  if (kit.KeyWaiting()) {
    const Event e = kit.ReadEvent();
    if (e.IsKey()) aside.push_back(e.key);
  }
  p.ui.MessageBox(kInvalidData);
  for (int key : aside) kit.QueueKey(key);
  kit.Write(kFieldStatusRow, 0, LabelOf(p, field), kRoleStatus);
}

int FieldExit(Program& p, FieldCall& call) {
  // An abandoned field is left without being judged.
  if (call.callCode == kCallAbandon) return 0;
  const FieldVerdict verdict = JudgeField(p, call.field.code, Bytes(call.field.value));
  // Only a tested field touches the status row; one that passes has its 20-column error area
  // blanked.
  if (verdict.tested) {
    if (verdict.firstBad) {
      ShowInvalid(p, call.kit, call.field.code);
      return kKeep;
    }
    call.kit.Write(kFieldStatusRow, kFieldErrorColumn, std::string(kErrorWidth, ' '), kRoleStatus);
  }
  return (call.callCode & kCallSave) ? 1 : 0;
}

int FieldEntry(Program& p, FieldCall& call, std::string_view label) {
  Kit& kit = call.kit;
  // The row is blanked over 41 columns first so a shorter label leaves nothing of a longer one.
  kit.Write(kFieldStatusRow, 0, std::string(kLabelRowWidth, ' '), kRoleStatus);
  kit.Write(kFieldStatusRow, 0, label, kRoleStatus);
  const int result = FieldExit(p, call);
  // Bad data on entry puts the error indicator beside the label.
  if (result == kKeep) kit.Write(kFieldStatusRow, kFieldErrorColumn, kErrorInField, kRoleStatus);
  return result;
}

}  // namespace

void BindRecordFieldProcedures(Program& p, Kit& kit) {
  for (const FieldType& type : kTypes) {
    const std::string_view label = type.label;
    // The bound procedures keep a reference to p; the label points into the static table.
    kit.Bind(type.entry, [&p, label](FieldCall& call) { return FieldEntry(p, call, label); });
    if (type.exit) kit.Bind(type.exit, [&p](FieldCall& call) { return FieldExit(p, call); });
  }
}

}  // namespace vornhelm
