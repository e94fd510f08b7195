#pragma once
// Filling the view buffer from the working file and writing it back.
namespace vornhelm {

struct Program;

// Loads the first window of the working file into DataBuffer.
void LoadFirstWindow(Program& p);
// Writes the view buffer back to the working file when it holds changes.
int WriteBackView(Program& p);

}  // namespace vornhelm
