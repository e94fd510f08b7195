#pragma once
// The automatic fix of one record. It never changes a value a reader reads:
// a field the record test finds sound (by its bytes or as a reader reads it)
// keeps its bytes; in text only foreign control bytes become spaces; a number,
// date or block number no reader can read becomes blank (no value).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vornhelm {

struct Program;
struct RecordRules;

// The fix of one record's bytes, wherever they are (the file, the view's
// window: screens/fix_current_record.h): clears the record damage
// bits and fixes `record` in place; `changedLine` gets the status line that
// names the fields changed. Returns 1, the bytes left as they were, when a
// field of unknown type stopped it (said, HeaderValid cleared, BadFieldType set).
int FixRecordInPlace(Program& p, std::span<uint8_t> record, std::string& changedLine);

// The fix over the bytes of one record: `valid` are IsRecordValid's rules
// (character fields), `full` CheckRecord's (the other types). False when a
// field of unknown type was reached; the fields before it are fixed.
// `changed`, when given, receives the indexes (in the rules' field order) of
// the fields whose bytes changed.
bool FixRecordBytes(const RecordRules& valid, const RecordRules& full, std::span<uint8_t> record,
                    std::vector<size_t>* changed = nullptr);

}  // namespace vornhelm
