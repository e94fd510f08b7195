#pragma once
// Goto and the two searches, as new commands or repeated by the again key.
namespace vornhelm {

struct Program;

constexpr int kSearchNoRecordBuffer = 1208;

// Goto in the byte views (CharView or ByteEditMode set) by position, and in
// the record views by record number. Returns 0, or the refusing move's code.
int GotoCommand(Program& p, bool again);
// The text search with its wrap-around. Returns 0, or 1208 in a record view
// without a record buffer.
int TextSearch(Program& p, bool again);
// The binary editor's single-byte search, without wrap-around.
int ByteSearch(Program& p, bool again);

}  // namespace vornhelm
