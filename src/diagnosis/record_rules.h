#pragma once
// The record tests compiled for one field table and option word: per field a
// byte-class table (256 entries saying which damage a byte value is), walked
// by the four record tests; and per record position a legal range with two
// extra legal values, which lets a whole record be passed as sound in one
// vectorisable loop before any table is consulted.
#include <cstdint>
#include <span>

#include "program/field_table.h"
#include "program/record_rules_cache.h"

namespace vornhelm {

// The character-field table of compiled rules, whether or not a character
// field uses it (the record form judges the deletion flag by it).
const ClassTable& CharacterClasses(const RecordRules& rules);

// Compiles the rules of `set` for fields 1..fieldCount of `table`.
// `text` applies to the full and the valid rules; the slice test of cluster
// pieces keeps the classic rules, as it sees parts of fields.
RecordRules CompileRecordRules(const FieldTable& table, int fieldCount, uint32_t recordLength,
                               uint32_t optionFlags, RuleSet set, const TextRules& text = {});

// True when every byte of the record passes the quick pass (the deletion flag
// may be a space, "*" or 0x1A). `record` holds recordLength bytes.
bool QuickRecordPass(const RecordRules& rules, const uint8_t* record);

// Where a walk stopped.
struct WalkResult {
  uint32_t classes = 0;        // ByteClass bits seen
  uint32_t firstBad = 0;       // 1-based position of the first illegal byte, 0 when none
  uint32_t oddities = 0;       // what readers accept in the fields found sound (field_value.h)
  // A number no reader parses, written in number text only: the table's
  // profile may show it to be the writer's form.
  bool unparsedNumberText = false;
  const FieldRule* corrupt = nullptr;  // the field with an unknown type, if reached
};

// Walks fields over positions [from, to] (1-based, inclusive). `bytes` holds
// the record from offset `baseOffset` on; bytes past the record length, or
// past what `bytes` holds, count as 0x00. Stops at the first illegal byte when
// `stopAtFirst`. The deletion flag is not part of the walk. Without
// `readWhole` every field is judged by its byte classes alone.
WalkResult WalkFields(const RecordRules& rules, std::span<const uint8_t> bytes, uint32_t baseOffset,
                      uint32_t from, uint32_t to, bool stopAtFirst, bool readWhole = true);

}  // namespace vornhelm
