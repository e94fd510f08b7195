/*
 * Puts the program's Ui onto a Kit: a centred message box that waits for one key or one click, a
 * prompted input line, the status line, a confirm box, and short forwards to kit services. The
 * message box and the input line note the current window, let their own window become current, and
 * select the noted one again afterwards so writes by screen position keep their target. The status
 * row is cleared under the status-row palette, which is selected only around the fill and then
 * given back. While the viewer hook answers true, the status line covers only the first
 * kViewerStatusWidth columns, and a closing message box calls the position-line hook.
 */
#include "ui/kit_dialogs.h"

#include <algorithm>

#include "ui/boxes.h"
#include "ui/wrap.h"

namespace vornhelm {
namespace {

// Border plus three rows of text, so wrapped lines after the third are dropped.
constexpr int kMessageBoxHeight = 5;
// With an 80-column screen, "Found" gives 5 + 4 = 9, raised to 20, so the centred box spans
// columns 30 to 49.
constexpr int kMessageBoxMinWidth = 20;
constexpr std::string_view kPressToExit = "Press any key or mouse to exit this window";

}  // namespace

// Blanks the full status row even while the viewer is shown; the palette SelectPalette returns is
// selected again so the caller's palette survives.
void KitDialogs::ClearStatusRow() {
  const int palette = kit_.SelectPalette(Palettes::kStatusRow);
  kit_.ClearRow(kit_.StatusRow(), 0, kit_.Columns());
  kit_.SelectPalette(palette);
}

void KitDialogs::MessageBox(std::string_view text) {
  // The window is sized by the first line only; later lines wrap into it.
  const size_t lineFeed = text.find('\n');
  // Worked: a first line of 36 characters gives 40 columns, centred at 20 to 59; one of 90 gives
  // 94, cut to the screen's width.
  int width = static_cast<int>(lineFeed == std::string_view::npos ? text.size() : lineFeed) + 4;
  if (width < kMessageBoxMinWidth)
    width = kMessageBoxMinWidth;
  else if (width > kit_.Columns())
    width = kit_.Columns();

  // OpenWindow makes the new window current, so the caller's window is noted here and selected
  // again at the end.
  const int saved = kit_.CurrentWindow();
  const int window = kit_.OpenWindow({kCentre, kCentre, kMessageBoxHeight, width, "", true,
                                      kRoleNormal});
  // A full window stack gives -1: no box is drawn, but the prompt and the wait still happen.
  if (window >= 0) {
    kit_.ClearWindow(window);
    // Wrapping at width - 4 leaves the border and one blank column each side; text starts at inner
    // column 1.
    const auto lines = WrapText(text, width - 4);
    const int room = kMessageBoxHeight - 2;
    for (int i = 0; i < room && i < static_cast<int>(lines.size()); ++i)
      kit_.WriteIn(window, i, 1, lines[static_cast<size_t>(i)], kRoleNormal);
  }
  // The whole row is cleared first so the prompt never sits beside old status text.
  ClearStatusRow();
  StatusLine(kPressToExit);
  kit_.screen().HideCursor();

  // A click is a press and a release: both belong to this box.
  if (kit_.DialogEvent().IsMouse()) kit_.DialogEvent();

  // Closed before the noted window is selected again, so the selection is not left on a closed id.
  if (window >= 0) kit_.CloseWindow(window);
  kit_.SelectWindow(saved);
  ClearStatusRow();
  // ClearStatusRow also blanked the viewer's part of the row, so its position line is drawn again.
  if (ViewerShown() && redrawPositionLine_) redrawPositionLine_();
}

void KitDialogs::MessageBoxApp(int number) { MessageBox(kit_.AppMessage(number)); }

std::string KitDialogs::AppMessage(int number) { return kit_.AppMessage(number); }

// Returns kInputEscaped with an empty buffer when the prompt was escaped or cancelled, else 0 with
// the typed text; the buffer is cleared first, so old contents never leak into the field.
int KitDialogs::InputLine(int promptMessage, std::string& buffer, int maxLength,
                          uint16_t editFlags) {
  const int saved = kit_.CurrentWindow();
  StatusLine("");
  buffer.clear();
  // F3 puts the field straight into its modify state.
  kit_.QueueKey(kKeyEditField);
  PromptSpec spec;
  spec.row = kInputRow;
  spec.column = kCentre;
  spec.minWidth = kInputMinWidth;
  spec.prompt = kit_.AppMessage(promptMessage);
  spec.maxLength = maxLength;
  spec.editFlags = editFlags;
  // The queued edit key is read before any terminal key, because ReadEvent takes queued keys
  // first.
  const int result = PromptInput(kit_, spec, buffer);
  kit_.SelectWindow(saved);
  if (result & (kPromptEscaped | kPromptCancelled)) {
    buffer.clear();
    return kInputEscaped;
  }
  return 0;
}

void KitDialogs::StatusLine(std::string_view text) {
  const int palette = kit_.SelectPalette(Palettes::kStatusRow);
  // Beside the viewer only the left kViewerStatusWidth columns are cleared; the rest belongs to
  // the viewer.
  const int width = ViewerShown() ? kViewerStatusWidth : kit_.Columns();
  kit_.ClearRow(kit_.StatusRow(), 0, width, kRoleStatus);
  // Written whole: callers that run beside the viewer keep their texts short.
  if (!text.empty()) kit_.Write(kit_.StatusRow(), 0, text, kRoleStatus);
  kit_.SelectPalette(palette);
}

int KitDialogs::Confirm(int message, int row, int column, int defaultChoice) {
  // Message also resolves user slot numbers, so a question set with SetUserMessage can be asked
  // here.
  return ConfirmBox(kit_, kit_.Message(message), row, column, defaultChoice);
}

void KitDialogs::SetUserMessage(int slot, std::string text) {
  kit_.SetUserMessage(slot, std::move(text));
}

void KitDialogs::Busy(bool shown) { kit_.SetBusy(shown); }

bool KitDialogs::KeyWaiting() { return kit_.KeyWaiting(); }

// Reads raw events, so F1 and the quit key come back as keys, and a click comes back as two keys,
// press then release.
int KitDialogs::ReadKey() {
  const Event e = kit_.ReadEvent();
  switch (e.type) {
    case Event::Type::kMousePress: return kKeyMousePress;
    case Event::Type::kMouseRelease: return kKeyMouseRelease;
    case Event::Type::kKey: break;
  }
  return e.key;
}

// Reads through DialogEvent, so help and quit are handled on the way; a press also takes its
// release, so one click is one answer, while a lone release is still reported.
int KitDialogs::WaitEvent() {
  const Event e = kit_.DialogEvent();
  switch (e.type) {
    case Event::Type::kMousePress:
      kit_.DialogEvent();  // its release
      return kKeyMousePress;
    case Event::Type::kMouseRelease: return kKeyMouseRelease;
    case Event::Type::kKey: break;
  }
  return e.key;
}

// Lines go one per inner row from inner column 0; returns -1 without writing if the window cannot
// open, and the id is what CloseTextWindow takes.
int KitDialogs::OpenTextWindow(int row, int column, int height, int width,
                               const std::vector<std::string>& lines, bool border) {
  const int window = kit_.OpenWindow({row, column, height, width, "", border, kRoleNormal});
  for (size_t i = 0; window >= 0 && i < lines.size(); ++i)
    kit_.WriteIn(window, static_cast<int>(i), 0, lines[i], kRoleNormal);
  return window;
}

}  // namespace vornhelm
