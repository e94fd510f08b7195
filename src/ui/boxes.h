#pragma once
// The kit's small modal boxes: the Yes/No confirm box, the prompted input
// dialog and the word-wrapped message window.
#include <cstdint>
#include <string>
#include <string_view>

namespace vornhelm {

class Kit;

// Confirm box results.
enum ConfirmAnswer : int {
  kAnswerYes = 1,
  kAnswerNo = 0,
  kAnswerEscape = -1,
  kAnswerFailed = -2,
};

// Asks `question` with the items Yes and No under it. `defaultChoice` 1
// starts on Yes, 0 on No. Row or column 255 centres the box.
int ConfirmBox(Kit& kit, std::string_view question, int row, int column, int defaultChoice);

// Result bits of the prompted input dialog.
enum PromptResult : int {
  kPromptAccepted = 0x1,
  kPromptEscaped = 0x2,
  kPromptCancelled = 0x8,  // the window could not open, or a click outside it
};

struct PromptSpec {
  int row = 255, column = 255;
  int minWidth = 0;         // outer width at least this; wider when the prompt needs it
  std::string prompt;
  int maxLength = 80;
  uint16_t editFlags = 0;
};

// A window with the prompt above a one-line field. The field starts in its
// browse state: F3 (the kit's function 6) edits what it holds, a typed
// character replaces it. Enter accepts, Escape leaves. `text` holds the
// starting value and, on acceptance, the typed one.
int PromptInput(Kit& kit, const PromptSpec& spec, std::string& text);

// A window sized to `text` (wrapped at the screen width), shown until a key
// or a mouse click (press and release).
void MessageWindow(Kit& kit, std::string_view text, std::string_view title = {});

}  // namespace vornhelm
