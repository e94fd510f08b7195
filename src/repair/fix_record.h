#pragma once
// The automatic fix of one record: every byte its field does not allow
// becomes a space, a lost decimal point is put back.
#include <cstdint>
#include <span>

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
bool FixRecordBytes(const RecordRules& valid, const RecordRules& full, std::span<uint8_t> record);

}  // namespace vornhelm
