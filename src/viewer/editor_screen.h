#pragma once
// The screen both editors put up: rows 3 and 4, the bottom row, the key
// panel and the view window.
#include <string>
#include <vector>

namespace vornhelm {

struct Program;

enum class EditorKind { kByte, kBinary };

constexpr int kByteEditorHelp = 49158;
constexpr int kBinaryEditorHelp = 49185;

// The key panel's lines, each exactly 12 characters.
std::vector<std::string> KeyPanelLines(EditorKind kind);

struct EditorScreen {
  int savedWindow = -1;
  int backdrop = -1;
  int keyPanel = -1;
  bool listPushed = false;
};

// Draws the editor's screen and makes its view window the viewer's.
EditorScreen OpenEditorScreen(Program& p, EditorKind kind);
// Closes the view window and the key panel, blanks row 4 and reselects the
// window that was current before.
void CloseEditorScreen(Program& p, EditorScreen& screen);

// Puts the current position on the page that starts at `top`, reloading the
// buffer when that page does not lie in it.
void ShowPageAt(Program& p, uint32_t top, uint32_t position);

}  // namespace vornhelm
