#pragma once
// The records of the open table, read in chunks through the working file
// (so that unsaved changes in the viewer's window are seen) without moving
// the viewer: for the tools that look at every record in turn.
#include <cstdint>
#include <functional>
#include <span>

namespace vornhelm {

struct Program;

// Called with the record number (from 1) and the record's bytes, deletion
// flag first; returns false to stop.
using RecordBytesVisitor = std::function<bool(uint32_t record, std::span<const uint8_t> bytes)>;

enum class LastRecord {
  kWholeOnly,  // a last record the file holds only in part does not exist
  kZeroFilled,  // it is visited, its missing bytes zero, as the view shows it
};

// Visits the counted records of the open table in file order. Stops quietly
// where a read fails.
void ForEachRecord(Program& p, LastRecord last, const RecordBytesVisitor& visit);

}  // namespace vornhelm
