#pragma once
// The first part of a record walk (record_walker.h) where the drive maps the
// file: whole records screened in place, window by window, and only the
// doubtful ones copied out for the visitor. A file cut short under the walk
// leaves the rest to the reads, which find where it now ends.
#include "diagnosis/record_walker.h"

namespace vornhelm {

class Pacer;
class StripeScreen;

// Walks the records of `rest` through mapped windows for as long as the
// drive maps them, the file holds them whole and there are enough of them
// to be worth a mapping; moves `rest` past them and counts them in
// `result.walked`. True when the walk ended here (the visitor stopped it, or
// Esc), with `result.end` set; false when the reads go on with `rest`.
bool WalkMapped(WorkingFile& file, RecordSpan& rest, const StripeScreen& screen, RecordPassBuffers& buffers,
                const RecordVisitor& visit, Pacer& pacer, RecordWalkResult& result);

}  // namespace vornhelm
