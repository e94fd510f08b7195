#pragma once
// The text rules of the working table: its code page from, in order, the
// command line, the language driver byte, a .cpg file beside the table; and
// when none names one (or its bytes are not all the named page's), the bytes
// above 0x7F that its own records use.
#include <cstdint>

#include "diagnosis/record_rules.h"

namespace vornhelm {

struct Program;

// The rules for character fields in force for the working table, found again
// when the field table changed since. p.diagnosis.text.generation tells when
// they changed.
const TextRules& TableTextRules(Program& p);

// Counts, over the character fields of every counted record, the records that
// use each byte above 0x7F, and takes as the table's letters those that recur
// in another record, or all of them when a tenth of the records or more use
// such bytes: a few records with bytes the rest never uses stay damaged.
// Also learns whether the writer marks live records with 0x00 (no record
// with a space flag, some with 0x00 that hold data).
// Once per table; reads the file and leaves its position as it was.
void ProfileTableText(Program& p);

// True when a byte after the deletion flag is not 0x00.
bool HoldsData(const uint8_t* record, uint32_t length);

}  // namespace vornhelm
