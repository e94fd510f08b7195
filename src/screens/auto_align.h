#pragma once
// Re-alignment of the records after bytes were inserted into or lost from
// the data area: a search for the next position where a whole record passes
// IsRecordValid, a manual slide with the arrow keys, and the removal of the
// bytes between the expected and the accepted record start.
#include <cstdint>
#include <string>

namespace vornhelm {

struct Program;

// The search tests at most this many positions from its origin.
constexpr uint32_t kAlignSearchPositions = 8004;
// Records in a row that must pass for the search to stop at a position.
constexpr int kAlignRunRecords = 3;
constexpr int kHelpRealign = 0xC001;

enum class AlignSearchEnd { kFound, kEndOfFile, kAborted };

// Record repair's re-alignment; with ByteEditMode set (header repair) it
// builds and removes the record form itself, searches from the current byte
// rather than from the current record's start, and never writes the file:
// a removal reaching outside the view buffer is then left undone (the caller
// discards the buffer's changes anyway). Results: -1 cancelled or declined,
// 0 no alignment made, else the number of bytes removed.
int AutoAlign(Program& p);

// The search from the current position, one byte at a time, without drawing
// per step, for a position where kAlignRunRecords records in a row pass
// (fewer where the data ends); failing that, the first position where one
// record passes. A waiting key stops it (and is consumed). The view stands
// where it stopped.
AlignSearchEnd AlignSearch(Program& p);

// The line said before the re-alignment question: the bytes to remove begin
// in record `first` (on the header's grid) and hold `records` whole record
// lengths, the records that go with them.
std::string OverlapLine(uint32_t first, uint32_t records);

// The manual slide: Left and Right move the view one byte, Enter ends it
// (true), Esc cancels (false). Other keys and mouse events are ignored.
bool ManualSlide(Program& p);

// The bytes to remove (file positions, both included) so that the record the
// user accepted at `accepted` begins on the record grid that runs through
// `origin`: after a forward slide the bytes from the origin up to the
// accepted start; after a backward slide the bytes from the start of the
// record slot that holds `accepted` up to it, so the accepted record takes
// that slot. Empty (start > end) when `accepted` is on the grid already.
struct AlignBlock {
  uint32_t start = 1, end = 0;
  uint32_t Length() const { return end >= start ? end - start + 1 : 0; }
};
AlignBlock RealignBlock(uint32_t origin, uint32_t accepted, uint32_t recordLength);

// Removes file positions [start, end] (both included) without asking and
// without undo data, from the view buffer or, when the block reaches outside
// it, from the file; then the view stands at `start`. Returns 0, or 1 when
// nothing was removed.
int RemoveAlignBlock(Program& p, uint32_t start, uint32_t end);

}  // namespace vornhelm
