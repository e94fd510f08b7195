#include "repair/fix_record.h"

#include <algorithm>
#include <vector>

#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "program/program.h"
#include "repair/record_position.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr uint8_t kSpace = ' ';

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

void BlankIllegal(const ClassTable& classes, std::span<uint8_t> field) {
  for (uint8_t& b : field)
    if (classes[b] != kByteLegal) b = kSpace;
}

// A numeric field: a field that starts with an asterisk under the asterisk
// option must be all asterisks, else it is blanked; otherwise foreign bytes
// become spaces and the decimal point is put back where it belongs. A field
// without a digit stays blank: a lone point is a number no reader accepts.
void FixNumeric(const RecordRules& full, const FieldRule& f, std::span<uint8_t> field) {
  if (f.asteriskWhole && field[0] == '*') {
    if (std::any_of(field.begin(), field.end(), [](uint8_t b) { return b != '*'; }))
      std::fill(field.begin(), field.end(), kSpace);
    return;
  }
  BlankIllegal(full.tables[f.body], field);
  if (f.point == kNoTable || f.pointIndex >= field.size()) return;
  const bool digits = std::any_of(field.begin(), field.end(), IsDigit);
  field[f.pointIndex] = digits ? '.' : kSpace;
}

// A date with a foreign byte is blanked whole: what remains of it would be a
// date no reader can parse, and a blank date is a valid empty one.
void FixDate(const RecordRules& full, const FieldRule& f, std::span<uint8_t> field) {
  const ClassTable& classes = full.tables[f.body];
  if (std::any_of(field.begin(), field.end(), [&](uint8_t b) { return classes[b] != kByteLegal; }))
    std::fill(field.begin(), field.end(), kSpace);
}

}  // namespace

bool FixRecordBytes(const RecordRules& valid, const RecordRules& full, std::span<uint8_t> record) {
  if (record.empty()) return true;
  if (record[0] != '*' && record[0] != kSpace) record[0] = kSpace;
  for (size_t i = 0; i < full.fields.size() && i < valid.fields.size(); ++i) {
    const FieldRule& f = full.fields[i];
    if (f.corrupt) return false;
    if (f.offset >= record.size() || f.width == 0) continue;
    std::span<uint8_t> field = record.subspan(f.offset, std::min<size_t>(f.width, record.size() - f.offset));
    switch (f.type) {
      case 'C':
        if (valid.fields[i].body != kNoTable) BlankIllegal(valid.tables[valid.fields[i].body], field);
        break;
      case 'N':
      case 'F': FixNumeric(full, f, field); break;
      case 'D': FixDate(full, f, field); break;
      case 'L': BlankIllegal(full.tables[f.body], field.first(1)); break;
      default: BlankIllegal(full.tables[f.body], field); break;  // "M" and "G": digits
    }
  }
  return true;
}

int FixCurrentRecord(Program& p) {
  p.DamageFlags &= ~(RecordDamageMask | EofInRecords);
  ViewMove(p, int64_t{RecordStartPosition(p, RecordOfPosition(p, p.view.position))} - p.view.position);
  CurrentRecordBytes(p);
  ViewState& v = p.view;
  const size_t at = v.position - v.bufferStart;
  if (v.position < v.bufferStart || at >= v.dataBuffer.size()) return 0;
  uint8_t* record = v.dataBuffer.data() + at;
  const size_t length = std::min<size_t>(p.file.workingHeader.recordLength, v.dataBuffer.size() - at);
  // The fix is made on a copy: a header found corrupt half way leaves the record as it was.
  std::vector<uint8_t> fixed(record, record + length);
  if (!FixRecordBytes(RecordTestRules(p, RuleSet::kValid), RecordTestRules(p, RuleSet::kFull), fixed)) {
    p.ui.MessageBox("ERROR: header is corrupt.");
    p.ClearState(HeaderValid);
    p.DamageFlags |= BadFieldType;
    return 1;
  }
  std::copy(fixed.begin(), fixed.end(), record);
  p.SetState(BufferDirty);
  ViewMove(p, 0);
  return 0;
}

}  // namespace vornhelm
