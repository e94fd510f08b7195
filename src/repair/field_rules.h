#pragma once
// What the record form and the automatic record fix accept in one field: the
// byte classes of the compiled record tests, applied to that field's bytes,
// so that a record the form or the fix lets through passes the diagnosis.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vornhelm {

struct Program;

struct FieldVerdict {
  bool tested = true;               // false: the options exempt the field
  std::optional<size_t> firstBad;   // index of the first byte not allowed
};

// Judges `value` as the bytes of field `field` (a FieldTable index; 0 is the
// deletion flag). Character fields and the deletion flag follow the rule of
// IsRecordValid; numeric, float, date, memo, general and logical fields the
// full rules of CheckRecord (the asterisk option, the decimal point's place).
// A field of unknown type, or one past the field count, is not tested.
FieldVerdict JudgeField(Program& p, int field, std::span<const uint8_t> value);

}  // namespace vornhelm
