/*
 * Judges one field's bytes by the compiled record-test rules, so that the record form and the fix
 * accept what the diagnosis accepts. The deletion flag, field 0, is checked byte by byte against
 * the character classes of the valid rules. Any other field takes the valid rules when it is a
 * character field and the full rules otherwise. It then finds its compiled rule through RuleOf and
 * walks only its own byte range with WalkFields.
 */
#include "repair/field_rules.h"

#include <algorithm>

#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "program/program.h"

namespace vornhelm {

namespace {

// The compiled rule of FieldTable entry `field`: the rules leave out empty
// entries, so its index counts the descriptors before it.
const FieldRule* RuleOf(const RecordRules& rules, const FieldTable& table, int field) {
  if (field < 1 || table.Empty(static_cast<size_t>(field))) return nullptr;
  size_t index = 0;
  // Example: entries 1 and 3 in use and 2 empty, so field 3 gets index 1.
  for (int i = 1; i < field; ++i)
    if (!table.Empty(static_cast<size_t>(i))) ++index;
  return index < rules.fields.size() ? &rules.fields[index] : nullptr;
}

FieldVerdict JudgeDeleteFlag(Program& p, std::span<const uint8_t> value) {
  if (p.Option(kOptTroGraphics)) return {false, std::nullopt};
  const ClassTable& classes = CharacterClasses(RecordTestRules(p, RuleSet::kValid));
  for (size_t k = 0; k < value.size(); ++k)
    if (classes[value[k]] != kByteLegal) return {true, k};
  return {};
}

}  // namespace

FieldVerdict JudgeField(Program& p, int field, std::span<const uint8_t> value) {
  if (field == 0) return JudgeDeleteFlag(p, value);
  const FieldDescriptor* d = p.file.fields[static_cast<size_t>(field)];
  if (!d || field > p.file.fieldCount) return {false, std::nullopt};
  const RuleSet set = d->Type() == 'C' ? RuleSet::kValid : RuleSet::kFull;
  const RecordRules& rules = RecordTestRules(p, set);
  const FieldRule* rule = RuleOf(rules, p.file.fields, field);
  if (!rule || rule->corrupt || rule->body == kNoTable || rule->width == 0) return {false, std::nullopt};
  const uint32_t first = rule->offset + 1;
  const WalkResult walk = WalkFields(rules, value, rule->offset, first, first + rule->width - 1, true);
  if (walk.firstBad == 0) return {};
  // The walk reports a record position: with offset 4, first is 5, so a firstBad of 7 is byte 2 of
  // the value.
  return {true, static_cast<size_t>(walk.firstBad - first)};
}

}  // namespace vornhelm
