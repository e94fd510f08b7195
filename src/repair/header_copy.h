#pragma once
// A copy of the working header, written to a new file.
namespace vornhelm {

struct Program;

constexpr int kHelpHeaderCopy = 0xC048;

// Writes the working header, with a record count of 0, to a new file the
// user names (item 2 of the header editor's menu `hdr_edit_menu`).
void WriteHeaderCopy(Program& p);

}  // namespace vornhelm
