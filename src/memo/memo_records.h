#pragma once
// The records the memo tools look at, read in chunks through the working
// file (so that unsaved changes in the viewer's window are seen) without
// moving the viewer.
#include <cstdint>
#include <functional>
#include <span>

namespace vornhelm {

struct Program;

// Called with the record number (from 1) and the record's bytes, deletion
// flag first; returns false to stop.
using MemoRecordVisitor = std::function<bool(uint32_t record, std::span<const uint8_t> bytes)>;

// Visits the counted records of the open table that the working file holds
// whole, in file order. Stops quietly where a read fails.
void ForEachWholeRecord(Program& p, const MemoRecordVisitor& visit);

}  // namespace vornhelm
