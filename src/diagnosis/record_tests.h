#pragma once
// The four record tests over FieldTable and the option word in force.
#include <cstdint>

namespace vornhelm {

struct Program;
struct RecordRules;

// The full test: classifies the damage of one record (record length bytes
// from its deletion flag) into DamageFlags and returns the record damage bits.
uint32_t CheckRecord(Program& p, const uint8_t* record);
// CheckRecord's byte rules without reading any field as readers would: the
// damage bits, DamageFlags untouched. Finding where good data stops and
// matching clusters need it, as the zeros past a cut file's end read as NUL
// padding and would pass as sound.
uint32_t CheckRecordBytes(Program& p, const uint8_t* record);
// 1 for a bad record, 0 for a good one, stopping at the first fault.
int IsRecordValid(Program& p, const uint8_t* record);
// 0 when every byte is legal, else the 1-based position of the first bad byte.
uint32_t FindBadBytePosition(Program& p, const uint8_t* record);
// Tests positions skip + 1 .. end of one record; `bytes` points at position
// skip + 1 (at the deletion flag when skip < 1). 1 when bad, else 0.
int CheckRecordSlice(Program& p, const uint8_t* bytes, int skip, int end);

// The compiled rules CheckRecord uses, for passes that screen many records
// with QuickRecordPass before calling CheckRecord on the doubtful ones.
const RecordRules& CheckRecordRules(Program& p);
// The compiled rules of any of the tests (kValid: IsRecordValid's), for the
// repairs that judge single fields by the same byte classes.
enum class RuleSet;
const RecordRules& RecordTestRules(Program& p, RuleSet set);

}  // namespace vornhelm
