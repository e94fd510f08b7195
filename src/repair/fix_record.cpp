#include "repair/fix_record.h"

#include <algorithm>
#include <string>
#include <vector>

#include "diagnosis/field_value.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr uint8_t kSpace = ' ';

bool IsControl(uint8_t b) { return b < 0x20 || b == 0x7F; }

// True when the record test finds field `f` sound in `record`: its bytes, or
// what a reader reads in it.
bool FieldSound(const RecordRules& rules, const FieldRule& f, std::span<const uint8_t> record) {
  const uint32_t first = f.offset + 1;
  return WalkFields(rules, record, 0, first, first + f.width - 1, true).firstBad == 0;
}

// Text: a foreign control byte becomes a space. Bytes above 0x7F are letters
// of some code page and stay; so does every byte a reader shows as it is.
void FixText(const RecordRules& valid, const FieldRule& f, std::span<uint8_t> field) {
  const ClassTable& classes = valid.tables[f.body];
  for (uint8_t& b : field)
    if (classes[b] != kByteLegal && IsControl(b)) b = kSpace;
}

// A number, date or block number that NULs spoil reads, with spaces for its
// NULs, as the readers that skip NULs read it; one no reader can read becomes
// blank, which every reader reads as no value: a wrong number would be worse
// than none.
void MendValue(const FieldRule& f, std::span<uint8_t> field) {
  std::vector<uint8_t> spaced(field.begin(), field.end());
  std::replace(spaced.begin(), spaced.end(), uint8_t{0}, kSpace);
  if (ReadField(f.type, f.decimals, spaced).Readable()) std::copy(spaced.begin(), spaced.end(), field.begin());
  else std::fill(field.begin(), field.end(), kSpace);
}

}  // namespace

bool FixRecordBytes(const RecordRules& valid, const RecordRules& full, std::span<uint8_t> record,
                    std::vector<size_t>* changed) {
  if (record.empty()) return true;
  if (record[0] != '*' && record[0] != kSpace) record[0] = kSpace;
  for (size_t i = 0; i < full.fields.size() && i < valid.fields.size(); ++i) {
    const FieldRule& f = full.fields[i];
    if (f.corrupt) return false;
    if (f.offset >= record.size() || f.width == 0) continue;
    const RecordRules& rules = f.type == 'C' ? valid : full;
    const FieldRule& rule = rules.fields[i];
    if (rule.body == kNoTable) continue;
    std::span<uint8_t> field = record.subspan(f.offset, std::min<size_t>(f.width, record.size() - f.offset));
    if (field.size() == f.width && FieldSound(rules, rule, record)) continue;
    const std::vector<uint8_t> before(field.begin(), field.end());
    switch (f.type) {
      case 'C': FixText(valid, rule, field); break;
      case 'L':
        if (full.tables[f.body][field[0]] != kByteLegal) field[0] = kSpace;
        break;
      default: MendValue(f, field); break;  // "N", "F", "D", "M", "G"
    }
    if (changed && !std::equal(before.begin(), before.end(), field.begin())) changed->push_back(i);
  }
  return true;
}

namespace {

// The status line after a fix names the fields it changed, so that the
// record form above it can be read against it.
std::string ChangedFieldsLine(const Program& p, const std::vector<size_t>& changed) {
  if (changed.empty()) return "Fix changed no field";
  std::string line = "Fix changed:";
  size_t rule = 0;
  for (int i = 1; i <= p.file.fieldCount && i < static_cast<int>(kFieldTableSize); ++i) {
    const FieldDescriptor* d = p.file.fields[static_cast<size_t>(i)];
    if (!d) continue;
    if (std::find(changed.begin(), changed.end(), rule) != changed.end()) line += " " + d->Name();
    ++rule;
  }
  return line;
}

}  // namespace

int FixRecordInPlace(Program& p, std::span<uint8_t> record, std::string& changedLine) {
  p.DamageFlags &= ~(RecordDamageMask | EofInRecords);
  // The fix is made on a copy: a header found corrupt half way leaves the record as it was.
  std::vector<uint8_t> fixed(record.begin(), record.end());
  std::vector<size_t> changed;
  if (!FixRecordBytes(RecordTestRules(p, RuleSet::kValid), RecordTestRules(p, RuleSet::kFull), fixed, &changed)) {
    p.ui.MessageBox("ERROR: header is corrupt.");
    p.ClearState(HeaderValid);
    p.DamageFlags |= BadFieldType;
    return 1;
  }
  std::copy(fixed.begin(), fixed.end(), record.begin());
  changedLine = ChangedFieldsLine(p, changed);
  return 0;
}

}  // namespace vornhelm
