/*
 * Boxes print their text and a newline to the console, numbered messages come from the compiled-in
 * library parsed on first use, line input returns escaped with an empty buffer, and questions
 * return their default choice.
 */
#include "app/console_ui.h"

#include "ui/embedded_texts.h"
#include "ui/library.h"

namespace vornhelm {

void ConsoleUi::MessageBox(std::string_view text) {
  dos_.ConsoleWrite(text);
  dos_.ConsoleWrite("\n");
}

void ConsoleUi::MessageBoxApp(int number) { MessageBox(AppMessage(number)); }

std::string ConsoleUi::AppMessage(int number) {
  // The compiled-in library's wording; a run without the screen has no other.
  if (!messages_) {
    std::string error;
    const auto library = Library::Parse(EmbeddedText("vornlib").value_or(""), error);
    // A failed parse caches an empty map, so every lookup then falls back to "message N" without
    // parsing again.
    messages_ = library ? library->messages : std::map<int, std::string>{};
  }
  auto it = messages_->find(number);
  return it != messages_->end() ? it->second : "message " + std::to_string(number);
}

int ConsoleUi::InputLine(int, std::string& buffer, int, uint16_t) {
  buffer.clear();
  return kInputEscaped;
}

int ConsoleUi::Confirm(int, int, int, int defaultChoice) { return defaultChoice; }

}  // namespace vornhelm
