#pragma once
// Record numbers and record starts in the working file, as the record
// repairs count them: record 1's deletion flag is at position header
// length + 1 (positions count from 1).
#include <cstdint>

namespace vornhelm {

struct Program;

// The record under `position`; 1 while it lies in the header.
uint32_t RecordOfPosition(const Program& p, uint32_t position);
// The position of the deletion flag of record `record` (0 counts as 1).
uint32_t RecordStartPosition(const Program& p, uint32_t record);

}  // namespace vornhelm
