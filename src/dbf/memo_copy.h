#pragma once
// The memo file of an output copy: copied beside the copy, named after it,
// so that memo repair works on the copy and other programs find the copy's
// memos. The input's memo file stays open read-only only when the copy fails.
namespace vornhelm {

struct Program;

// Called once the output copy of the table has been made.
void CopyMemoBesideOutput(Program& p);

}  // namespace vornhelm
