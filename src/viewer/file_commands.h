#pragma once
// The byte editor's file commands: write the block to a file, write the
// buffer back, and paste a file in at the cursor through an output copy.
namespace vornhelm {

struct Program;
class Shell;

constexpr int kPasteNoOutputFile = 6009;
constexpr int kPasteFileNotFound = 5001;

// Alt+W: writes the marked block to a new file.
void WriteBlock(Program& p);
// Alt+F: writes the buffer back (asking) and reloads the view in place.
void WriteFile(Program& p);
// Alt+P: the working file with a file's bytes inserted in front of the byte
// at the cursor becomes the input file; `shell` chooses the output copy.
// Returns 0, 6009 or 5001.
int PasteFile(Program& p, Shell& shell);

}  // namespace vornhelm
