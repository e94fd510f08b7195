#pragma once
// The dialogs of a run that no person watches (--repair, --json): message
// boxes and text windows are kept as lines for the caller to print, every
// question gets the answer set for its message (No when none is set), a
// report window is left with Esc, and no key is ever waiting.
#include <map>
#include <string>
#include <vector>

#include "app/console_ui.h"

namespace vornhelm {

class HeadlessUi : public ConsoleUi {
 public:
  explicit HeadlessUi(Dos& dos) : ConsoleUi(dos) {}

  // The answer to confirm box `message` (an application message number or
  // a user message slot).
  void Answer(int message, int choice) { answers_[message] = choice; }

  // Message boxes shown, in order, as their texts.
  std::vector<std::string> boxes;
  // The application message numbers among them.
  std::vector<int> appMessages;
  // The lines of the last text window opened (the diagnosis report).
  std::vector<std::string> lastWindow;

  void MessageBox(std::string_view text) override { boxes.emplace_back(text); }
  void MessageBoxApp(int number) override {
    appMessages.push_back(number);
    MessageBox(AppMessage(number));
  }
  int Confirm(int message, int, int, int) override {
    auto it = answers_.find(message);
    return it != answers_.end() ? it->second : kConfirmNo;
  }
  int ReadKey() override { return kKeyEscape; }
  int OpenTextWindow(int, int, int, int, const std::vector<std::string>& lines, bool) override {
    lastWindow = lines;
    return 0;
  }

 private:
  std::map<int, int> answers_;
};

}  // namespace vornhelm
