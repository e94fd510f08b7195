#pragma once
// The two editors on the working file's raw bytes.
namespace vornhelm {

struct Program;
class Shell;

// The byte editor (main-menu code 32); its file insert reaches `shell`.
void ByteEditor(Program& p, Shell& shell);
// The binary (hexadecimal) editor (main-menu code 31).
void BinaryEdit(Program& p);

}  // namespace vornhelm
