#pragma once
// The dialogs of a run that no person watches (--repair, --json): message
// boxes and text windows are kept as lines for the caller to print, every
// question is answered No (the repairs without a person run through their
// cores, which ask nothing), a report window is left with Esc, and no key
// is ever waiting.
#include <string>
#include <vector>

#include "app/console_ui.h"

namespace vornhelm {

class HeadlessUi : public ConsoleUi {
 public:
  explicit HeadlessUi(Dos& dos) : ConsoleUi(dos) {}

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
  int Confirm(int, int, int, int) override { return kConfirmNo; }
  int ReadKey() override { return kKeyEscape; }
  int OpenTextWindow(int, int, int, int, const std::vector<std::string>& lines, bool) override {
    lastWindow = lines;
    return 0;
  }
};

}  // namespace vornhelm
