#pragma once
// The program's dialogs: the seam between the operations and the text-mode
// kit. The interactive front implements it over the kit; tests use a fake that
// records what was shown and answers from a script (testing/fake_ui.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/keys.h"

namespace vornhelm {

class Kit;

// Confirm box results.
enum ConfirmResult : int {
  kConfirmYes = 1,
  kConfirmNo = 0,
  kConfirmEscape = -1,
  kConfirmFailed = -2,
};

// Row or column argument that centres a window.
constexpr int kCentred = 255;

// Input line results.
constexpr int kInputEscaped = 27;

// Edit flags of the input line (the kit's field-editor flags).
enum EditFlags : uint16_t {
  kEditUpperCase = 0x8000,
  kEditSpaceToUnderscore = 0x4000,
  kEditFileNameChars = 0x2000,
};

class Ui {
 public:
  virtual ~Ui() = default;

  // A message box with a literal text, or with application message `number`.
  virtual void MessageBox(std::string_view text) = 0;
  virtual void MessageBoxApp(int number) = 0;
  // The text of application message `number`.
  virtual std::string AppMessage(int number) = 0;

  // The input line: returns kInputEscaped or 0; the typed text is in `buffer`.
  virtual int InputLine(int promptMessage, std::string& buffer, int maxLength,
                        uint16_t editFlags) = 0;
  // Replaces the status row by `text` (empty clears it).
  virtual void StatusLine(std::string_view text) = 0;
  // The Yes/No box for application message `message`, or for a user message
  // slot (-2 .. -11). Returns a ConfirmResult.
  virtual int Confirm(int message, int row, int column, int defaultChoice) = 0;
  // User message slots -2 .. -11.
  virtual void SetUserMessage(int slot, std::string text) = 0;
  // The kit's busy indicator.
  virtual void Busy(bool shown) = 0;
  // True when a key was typed and waits to be read (long loops poll it).
  virtual bool KeyWaiting() = 0;
  // Reads one key (waiting for it); kit key codes (ui/keys.h). A mouse
  // button reads as kKeyMousePress, then kKeyMouseRelease.
  virtual int ReadKey() = 0;

  // Kit services that most operations touch in passing. A Ui without a
  // screen (a test fake) may leave them as they are: they show nothing.
  virtual void PushHelp(int /*context*/) {}
  virtual void PopHelp() {}
  // Queues a key for the next dialog to read, as if it had been typed.
  virtual void QueueKey(int /*key*/) {}
  // Blanks the bottom screen row (it belongs to the menus).
  virtual void ClearBottomRow() {}
  // The kit's working notice, shown while a long operation runs.
  virtual void WorkingNotice(bool /*shown*/) {}

  // A window at (row, column) of height x width (border included when it
  // has one) showing `lines` from its first inner row. Returns an id for
  // CloseTextWindow, -1 when nothing could be shown.
  virtual int OpenTextWindow(int /*row*/, int /*column*/, int /*height*/, int /*width*/,
                             const std::vector<std::string>& /*lines*/, bool /*border*/) {
    return -1;
  }
  virtual void CloseTextWindow(int /*id*/) {}
  // Waits for one input event and returns its key; a mouse button press
  // returns kKeyMousePress after its release has been read too.
  virtual int WaitEvent() {
    const int key = ReadKey();
    if (key == kKeyMousePress) ReadKey();
    return key;
  }
  // Drops every input event that is waiting.
  virtual void DiscardInput() {
    while (KeyWaiting()) ReadKey();
  }

  // Redraws the information panel after an operation changed what it shows
  // (nothing without a screen).
  virtual void RefreshInformationPanel() {}
  // The text-mode kit behind the dialogs, for the screens and the viewer
  // that draw on it; null without a screen. Operations below them use the
  // dialogs above and never the kit.
  virtual Kit* ScreenKit() { return nullptr; }
};

// User message slot that always holds the input file name.
constexpr int kSlotInputFile = -2;
// User message slot for a formatted question shown just after.
constexpr int kSlotQuestion = -3;

}  // namespace vornhelm
