/*
 * Modal boxes built on the kit. Each box saves the current window, opens its own and pushes the
 * question's help. It then loops on `DialogEvent` until an answer, closes its window and reselects
 * the saved one. `ConfirmBox` sizes itself to the wrapped question and answers by key, letter or
 * mouse press and release. `PromptInput` edits a one-line field. `MessageWindow` shows wrapped
 * text until one event.
 */
#include "ui/boxes.h"

#include <algorithm>

#include "ui/keys.h"
#include "ui/kit.h"
#include "ui/line_editor.h"
#include "ui/wrap.h"

namespace vornhelm {
namespace {

// The bounds include the frame: rows from `row` up to `row+height-1`, and likewise for columns.
bool InsideWindow(const Window& w, const Event& e) {
  return e.row >= w.row && e.row < w.row + w.height && e.column >= w.column &&
         e.column < w.column + w.width;
}

// F1 explains the question in front of the user, a Yes/No question or a
// prompt, not the operation around it; an unbound question keeps the
// operation's help.
class QuestionHelp {
 public:
  // A context of 0 means no help is bound to the question; nothing is pushed then, and the
  // destructor pops only what was pushed.
  QuestionHelp(Kit& kit, std::string_view question) : kit_(kit), context_(kit.HelpOfQuestion(question)) {
    if (context_) kit_.PushHelp(context_);
  }
  ~QuestionHelp() {
    if (context_) kit_.PopHelp();
  }
  QuestionHelp(const QuestionHelp&) = delete;
  QuestionHelp& operator=(const QuestionHelp&) = delete;

 private:
  Kit& kit_;
  int context_;
};

}  // namespace

int ConfirmBox(Kit& kit, std::string_view question, int row, int column, int defaultChoice) {
  const std::string yes = kit.SystemText(kSysYes), no = kit.SystemText(kSysNo);
  // At least 24 columns, or the question's length when longer, at most the screen width minus 6: a
  // 100-character question on 80 columns wraps at 74.
  const int textWidth = std::min(kit.Columns() - 6, std::max(24, static_cast<int>(question.size())));
  const auto lines = WrapText(question, textWidth);
  int widest = 0;
  for (const auto& l : lines) widest = std::max(widest, static_cast<int>(l.size()));
  // "Delete it?" gives width max(24, 10+6) = 24 and height 1+4 = 5.
  const int width = std::max(24, widest + 6);
  const int height = static_cast<int>(lines.size()) + 4;
  const int saved = kit.CurrentWindow();
  const int win = kit.OpenWindow({row, column, height, width, "", true, kRoleNormal});
  if (win < 0) return kAnswerFailed;
  // The help stays pushed until the function returns, after the window has closed; an early return
  // for a failed window pushes none.
  const QuestionHelp help(kit, question);
  const Window w = *kit.GetWindow(win);
  // Each line is centred in the inner width.
  for (size_t i = 0; i < lines.size(); ++i)
    kit.WriteIn(win, static_cast<int>(i), (w.InnerWidth() - static_cast<int>(lines[i].size())) / 2,
                lines[i], kRoleNormal);
  const std::string labels[2] = {" " + yes + " ", " " + no + " "};
  const int buttonRow = w.InnerHeight() - 1;
  const int total = static_cast<int>(labels[0].size() + labels[1].size()) + 4;
  // When the texts are Yes and No, the labels are 5 and 4 wide and `total` is 13. With inner width
  // W, Yes starts at (W-13)/2 and No 9 columns further.
  const int columns[2] = {(w.InnerWidth() - total) / 2,
                          (w.InnerWidth() - total) / 2 + static_cast<int>(labels[0].size()) + 4};
  // Only 1 starts on Yes; any other value starts on No.
  int choice = defaultChoice == 1 ? 0 : 1;  // index: 0 Yes, 1 No
  int pressed = -1;
  // Gives the button under a mouse event, in screen coordinates, or -1 off the button row or
  // between buttons.
  auto buttonAt = [&](const Event& e) {
    if (e.row != w.InnerRow() + buttonRow) return -1;
    for (int b = 0; b < 2; ++b) {
      const int c = w.InnerColumn() + columns[b];
      if (e.column >= c && e.column < c + static_cast<int>(labels[b].size())) return b;
    }
    return -1;
  };
  int result = kAnswerEscape;
  for (bool done = false; !done;) {
    for (int b = 0; b < 2; ++b)
      kit.WriteIn(win, buttonRow, columns[b], labels[b],
                  b == choice ? kRoleButtonSelected : kRoleButton);
    kit.screen().HideCursor();
    const Event e = kit.DialogEvent();
    // A press only highlights; the answer comes on a release over the same button, so sliding off
    // before release chooses nothing.
    if (e.type == Event::Type::kMousePress) {
      pressed = buttonAt(e);
      if (pressed >= 0) choice = pressed;
      continue;
    }
    if (e.type == Event::Type::kMouseRelease) {
      if (pressed >= 0 && buttonAt(e) == pressed) {
        result = pressed == 0 ? kAnswerYes : kAnswerNo;
        done = true;
      }
      // Any release ends the press, whether or not it answered.
      pressed = -1;
      continue;
    }
    const int key = e.key;
    if (key == kKeyEscape) {
      result = kAnswerEscape;
      done = true;
    } else if (key == kKeyEnter) {
      result = choice == 0 ? kAnswerYes : kAnswerNo;
      done = true;
    } else if (key == kKeyLeft || key == kKeyRight || key == kKeyTab || key == kKeyShiftTab) {
      // With two buttons every move key toggles.
      choice = 1 - choice;
    } else if (key < 0x100 && !yes.empty() && std::toupper(key) == std::toupper(yes[0])) {
      result = kAnswerYes;
      done = true;
    } else if (key < 0x100 && !no.empty() && std::toupper(key) == std::toupper(no[0])) {
      result = kAnswerNo;
      done = true;
    }
  }
  kit.CloseWindow(win);
  kit.SelectWindow(saved);
  return result;
}

int PromptInput(Kit& kit, const PromptSpec& spec, std::string& text) {
  // The prompt's length plus 4, at least `minWidth`, at most the screen width; the window is 4
  // rows high.
  const int width = std::min(kit.Columns(),
                             std::max(spec.minWidth, static_cast<int>(spec.prompt.size()) + 4));
  const int saved = kit.CurrentWindow();
  const int win = kit.OpenWindow({spec.row, spec.column, 4, width, "", true, kRoleNormal});
  if (win < 0) return kPromptCancelled;
  const QuestionHelp help(kit, spec.prompt);
  const Window w = *kit.GetWindow(win);
  kit.WriteIn(win, 0, 1, spec.prompt, kRoleNormal);
  // The field sits one row under the prompt, inset by one column on each side.
  const int fieldRow = w.InnerRow() + 1, fieldColumn = w.InnerColumn() + 1;
  const int fieldWidth = w.InnerWidth() - 2;
  LineEditor editor(text, spec.maxLength, spec.editFlags, false);
  bool modifying = false;
  int result = 0;
  while (result == 0) {
    editor.Draw(kit.screen(), fieldRow, fieldColumn, fieldWidth, kit.Attr(kRoleFieldActive),
                kit.Attr(kRoleNullByte), true);
    const Event e = kit.DialogEvent();
    if (e.IsMouse()) {
      // A press outside the window cancels; clicks inside are ignored.
      if (e.type == Event::Type::kMousePress && !InsideWindow(w, e)) result = kPromptCancelled;
      continue;
    }
    if (e.key == kKeyEscape) {
      result = kPromptEscaped;
    } else if (e.key == kKeyEnter) {
      result = kPromptAccepted;
    } else if (e.key == kKeyEditField) {
      modifying = true;
    } else {
      // Until F3 or an accepted key, the first printable character (0x20 to 0xFF) swaps in an
      // empty editor, so typing replaces the starting text.
      if (!modifying && e.key >= 0x20 && e.key <= 0xFF) {
        editor = LineEditor("", spec.maxLength, spec.editFlags, false);
      }
      // Any key the editor takes ends the browse state, so later characters extend the text
      // instead of replacing it.
      if (editor.HandleKey(e.key) != LineEditor::Outcome::kNotMine) modifying = true;
    }
  }
  // The caller's text changes only on acceptance; Escape and cancel leave it as it was.
  if (result == kPromptAccepted) text = editor.Text();
  kit.screen().HideCursor();
  kit.CloseWindow(win);
  kit.SelectWindow(saved);
  return result;
}

void MessageWindow(Kit& kit, std::string_view text, std::string_view title) {
  // Wrapped at the screen width minus 8. The window is at least 30 wide and wide enough for the
  // title plus 2, and lines beyond the screen height minus 4 are dropped.
  const int wrapWidth = kit.Columns() - 8;
  auto lines = WrapText(text, wrapWidth);
  int widest = static_cast<int>(title.size()) + 2;
  for (const auto& l : lines) widest = std::max(widest, static_cast<int>(l.size()));
  const int maxLines = kit.Rows() - 4;
  if (static_cast<int>(lines.size()) > maxLines) lines.resize(static_cast<size_t>(maxLines));
  const int saved = kit.CurrentWindow();
  const int win = kit.OpenWindow({kCentre, kCentre, static_cast<int>(lines.size()) + 2,
                                  std::max(widest + 4, 30), std::string(title), true,
                                  kRoleNormal});
  // When no window opens, it returns without waiting for an event.
  if (win < 0) return;
  for (size_t i = 0; i < lines.size(); ++i)
    kit.WriteIn(win, static_cast<int>(i), 1, lines[i], kRoleNormal);
  kit.screen().HideCursor();
  const Event e = kit.DialogEvent();
  // Reads the release as well, so it does not reach whatever reads events next.
  if (e.type == Event::Type::kMousePress) kit.DialogEvent();  // its release
  kit.CloseWindow(win);
  kit.SelectWindow(saved);
}

}  // namespace vornhelm
