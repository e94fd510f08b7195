#pragma once
// The record repair screen's fix of the record under the cursor.
namespace vornhelm {

struct Program;

// Fixes the current record (the one whose number the view's position gives)
// in the view buffer and sets BufferDirty; the file changes at the next
// write-back. Returns 0, or 1 when a field of unknown type stopped it
// ("ERROR: header is corrupt.", HeaderValid cleared, BadFieldType set).
// Works without a screen, for repairs that run headless.
int FixCurrentRecord(Program& p);

}  // namespace vornhelm
