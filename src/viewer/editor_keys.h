#pragma once
// The key input the byte editor, the binary editor and the block-mark loop
// share: cursor keys, paging and mouse clicks are handled inside; every other
// key goes back to the editor.
#include <cstdint>

namespace vornhelm {

struct Program;

// Codes the key input returns besides characters: Alt+letter as the negative
// keyboard scan code of the letter.
enum EditorKeyCode : int {
  kEditorNoKey = 0,  // the view buffer was never loaded
  kEditorTab = 9,
  kEditorEscape = 27,
  kEditorAltA = -30,
  kEditorAltB = -48,
  kEditorAltC = -46,
  kEditorAltD = -32,
  kEditorAltF = -33,
  kEditorAltG = -34,
  kEditorAltM = -50,
  kEditorAltP = -25,
  kEditorAltS = -31,
  kEditorAltU = -22,
  kEditorAltW = -17,
};

// Reads events until one is a key for the editor. In the block-mark loop
// (`markLoop`) the status line keeps its text.
int EditorKeyInput(Program& p, bool markLoop);

// The cursor moves of the Right and Left keys in the current layout; false
// when the move was refused. Typing moves on as the Right key does.
bool EditorCursorRight(Program& p);
bool EditorCursorLeft(Program& p);

// The last byte of the file, and the first record (header length + 1 with a
// valid header, else position 1).
uint32_t FirstRecordPosition(const Program& p);

}  // namespace vornhelm
