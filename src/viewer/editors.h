#pragma once
// The two editors on the working file's raw bytes.
namespace vornhelm {

struct Program;

// The byte editor (main-menu code 32).
void ByteEditor(Program& p);
// The binary (hexadecimal) editor (main-menu code 31).
void BinaryEdit(Program& p);

}  // namespace vornhelm
