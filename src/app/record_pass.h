#pragma once
// The record pass of check mode: the record walk over one table, each record
// tested exactly as if it had been read on its own.
#include <cstdint>

#include "diagnosis/record_walker.h"

namespace vornhelm {

struct Program;

// The record pass over one table whose header loaded sound: the damage bits
// that make it count as damaged, or 0.
uint32_t CheckModeRecordPass(Program& p, RecordPassBuffers& buffers);

}  // namespace vornhelm
