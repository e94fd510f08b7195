#pragma once
// Records stored after the last one the header counts. Every reader stops
// at the count, so such records are invisible: their own damage.
#include <cstdint>

namespace vornhelm {

struct Program;

// Looks at what the file holds after the counted records: when a whole
// record follows that begins with a deletion flag (a space or "*"), sets
// CountTooSmall and notes in p.diagnosis how many whole records follow and
// whether every one of them passes the record test (then the record count
// reset may take them in). Clears the bit otherwise. When no such record
// follows, sets BytesPastCount for bytes after the count that are neither an
// end mark (and what lies after it) nor blanks. DamageFlags keeps its other
// bits; the file position is left as it was.
void TestRecordsPastCount(Program& p);

}  // namespace vornhelm
