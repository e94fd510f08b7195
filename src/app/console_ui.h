#pragma once
// The dialogs of a run without the full screen (check mode): boxes become
// console lines, questions take their default answer.
#include <map>
#include <optional>
#include <string>

#include "dos/dos.h"
#include "ui/ui.h"

namespace vornhelm {

class ConsoleUi : public Ui {
 public:
  explicit ConsoleUi(Dos& dos) : dos_(dos) {}

  void MessageBox(std::string_view text) override;
  void MessageBoxApp(int number) override;
  std::string AppMessage(int number) override;
  int InputLine(int promptMessage, std::string& buffer, int maxLength, uint16_t editFlags) override;
  void StatusLine(std::string_view) override {}
  int Confirm(int message, int row, int column, int defaultChoice) override;
  void SetUserMessage(int, std::string) override {}
  void Busy(bool) override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return dos_.ConsoleKey(); }

 private:
  Dos& dos_;
  std::optional<std::map<int, std::string>> messages_;
};

}  // namespace vornhelm
