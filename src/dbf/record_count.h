#pragma once
// Setting the header's record count: the reset that the diagnosis
// recommends when the count disagrees with the records in the file.
#include <cstdint>

#include "program/outcome.h"

namespace vornhelm {

struct Program;

// The most records a dBASE II header can count (a 16-bit field).
constexpr uint32_t kDbase2MaxRecords = 65535;

// Sets the working header's count to `count` (written when the file is
// saved or closed). A dBASE II table refuses a count its 16-bit field
// cannot hold, with a text that says so.
Outcome SetRecordCount(Program& p, uint32_t count);

// The core of the count reset: SetRecordCount, and the record damage the
// wrong count caused is cleared.
Outcome ResetRecordCount(Program& p, uint32_t count);

}  // namespace vornhelm
