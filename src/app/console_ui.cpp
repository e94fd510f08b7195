#include "app/console_ui.h"

namespace vornhelm {

void ConsoleUi::MessageBox(std::string_view text) {
  dos_.ConsoleWrite(text);
  dos_.ConsoleWrite("\n");
}

void ConsoleUi::MessageBoxApp(int number) { MessageBox(AppMessage(number)); }

std::string ConsoleUi::AppMessage(int number) { return "application message " + std::to_string(number); }

int ConsoleUi::InputLine(int, std::string& buffer, int, uint16_t) {
  buffer.clear();
  return kInputEscaped;
}

int ConsoleUi::Confirm(int, int, int, int defaultChoice) { return defaultChoice; }

}  // namespace vornhelm
