#pragma once
// End-of-file mark removal: every 0x1A standing where a record begins
// becomes a space, so that readers see the records behind it again.
#include <cstdint>
#include <span>
#include <string>

#include "program/outcome.h"

namespace vornhelm {

struct Program;

constexpr int kHelpEofRemoval = 0xC00B;

// The records whose starts are examined.
enum class EofRange {
  kCounted,          // the header's records
  kRecordToFileEnd,  // from `fromRecord` to the end of the file (its last byte excepted)
};

struct EofRemovalChoice {
  EofRange range = EofRange::kCounted;
  uint32_t fromRecord = 1;  // from 1; used by kRecordToFileEnd
};

// The core: writes the window's changes back (asking), then replaces the
// marks of the chosen range through the working file and loads the window
// again; callers put the view on the first record. `count` gets the marks
// replaced; the outcome's text reports it. A failed write is reported after
// the scan has gone on.
Outcome RemoveEofMarks(Program& p, const EofRemovalChoice& choice, uint32_t& count);

// RemoveEofMarks over the counted records where a record pass has already
// found which records begin with a mark: `records` (from 0, ascending) are
// the only starts looked at, each mark is read again before it is replaced,
// and the writes are those of the full scan.
Outcome RemoveEofMarksAt(Program& p, std::span<const uint32_t> records, uint32_t& count);

// "N EOF's eliminated from file."
std::string EofCountText(uint32_t count);

}  // namespace vornhelm
