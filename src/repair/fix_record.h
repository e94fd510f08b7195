#pragma once
// The automatic fix of one record. It never changes a value a reader reads:
// a field the record test finds sound (by its bytes or as a reader reads it)
// keeps its bytes; in text only foreign control bytes become spaces; a number,
// date or block number no reader can read becomes blank (no value).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vornhelm {

struct Program;
struct RecordRules;

// Fixes the current record (the one whose number the view's position gives)
// in the view buffer and sets BufferDirty; the file changes at the next
// write-back. Returns 0, or 1 when a field of unknown type stopped it
// ("ERROR: header is corrupt.", HeaderValid cleared, BadFieldType set).
// Works without a screen, for repairs that run headless.
int FixCurrentRecord(Program& p);

// The fix over the bytes of one record: `valid` are IsRecordValid's rules
// (character fields), `full` CheckRecord's (the other types). False when a
// field of unknown type was reached; the fields before it are fixed.
// `changed`, when given, receives the indexes (in the rules' field order) of
// the fields whose bytes changed.
bool FixRecordBytes(const RecordRules& valid, const RecordRules& full, std::span<uint8_t> record,
                    std::vector<size_t>* changed = nullptr);

}  // namespace vornhelm
