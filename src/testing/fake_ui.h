#pragma once
// A Ui for tests: records every dialog as a line of text and answers confirm
// boxes and input lines from a script.
#include <deque>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace vornhelm {

class FakeUi : public Ui {
 public:
  // What was shown, one entry per dialog:
  //   "box: TEXT", "box #N", "status: TEXT", "confirm #N default D -> R",
  //   "input #N -> TEXT", "slot N: TEXT", "busy on", "busy off".
  std::vector<std::string> log;
  std::deque<int> confirmAnswers;          // answers in order; Yes (1) when empty
  std::deque<std::string> inputAnswers;    // typed texts; "\x1b" means Escape
  std::deque<int> keys;                    // keys ReadKey returns
  int keysWaiting = 0;                     // how many of `keys` count as typed ahead
  int quietPolls = 0;                      // KeyWaiting answers false this many times first
  Kit* kit = nullptr;                      // a screen a test lends the drawing code

  void MessageBox(std::string_view text) override;
  void MessageBoxApp(int number) override;
  std::string AppMessage(int number) override;
  int InputLine(int promptMessage, std::string& buffer, int maxLength, uint16_t editFlags) override;
  void StatusLine(std::string_view text) override;
  int Confirm(int message, int row, int column, int defaultChoice) override;
  void SetUserMessage(int slot, std::string text) override;
  void Busy(bool shown) override;
  bool KeyWaiting() override;
  int ReadKey() override;
  // "window R,C HxW" followed by one "| line" entry per line; "close window".
  int OpenTextWindow(int row, int column, int height, int width, const std::vector<std::string>& lines,
                     bool border) override;
  void CloseTextWindow(int id) override;
  void PushHelp(int context) override;
  void PopHelp() override;
  Kit* ScreenKit() override { return kit; }

  std::vector<int> helpStack;
  // The lines of the last text window opened.
  std::vector<std::string> lastWindow;

  // The log entries that are not status lines or busy indicators.
  std::vector<std::string> Dialogs() const;
};

}  // namespace vornhelm
