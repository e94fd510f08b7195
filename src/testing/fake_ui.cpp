/*
 * Implements Ui for tests by appending one text line per dialog to log and answering from the
 * queues confirmAnswers, inputAnswers and keys. When a queue is empty, the answer is Yes, Escape
 * or key 27. Dialogs() filters the log down to boxes, confirms, inputs and windows.
 */
#include "testing/fake_ui.h"

namespace vornhelm {

void FakeUi::MessageBox(std::string_view text) { log.push_back("box: " + std::string(text)); }

void FakeUi::MessageBoxApp(int number) { log.push_back("box #" + std::to_string(number)); }

std::string FakeUi::AppMessage(int number) { return "message " + std::to_string(number); }

int FakeUi::InputLine(int promptMessage, std::string& buffer, int maxLength, uint16_t) {
  // An empty inputAnswers acts as Escape, so a script that runs out abandons the input instead of
  // stalling.
  std::string answer = inputAnswers.empty() ? std::string("\x1b") : inputAnswers.front();
  if (!inputAnswers.empty()) inputAnswers.pop_front();
  log.push_back("input #" + std::to_string(promptMessage) + " -> " + answer);
  if (answer == "\x1b") {
    buffer.clear();
    return kInputEscaped;
  }
  // The answer is cut to maxLength; for example, "ABCDEF" with maxLength 4 gives "ABCD".
  buffer = answer.substr(0, static_cast<size_t>(maxLength));
  return 0;
}

void FakeUi::StatusLine(std::string_view text) { log.push_back("status: " + std::string(text)); }

int FakeUi::Confirm(int message, int, int, int defaultChoice) {
  // defaultChoice is only logged. An empty queue answers kConfirmYes.
  const int answer = confirmAnswers.empty() ? kConfirmYes : confirmAnswers.front();
  if (!confirmAnswers.empty()) confirmAnswers.pop_front();
  log.push_back("confirm #" + std::to_string(message) + " default " +
                std::to_string(defaultChoice) + " -> " + std::to_string(answer));
  return answer;
}

void FakeUi::SetUserMessage(int slot, std::string text) {
  log.push_back("slot " + std::to_string(slot) + ": " + text);
}

void FakeUi::Busy(bool shown) { log.push_back(shown ? "busy on" : "busy off"); }

bool FakeUi::KeyWaiting() {
  // For quietPolls calls, no key is reported even when keys are queued. After that, a key shows
  // only while keysWaiting is positive.
  if (quietPolls > 0) {
    --quietPolls;
    return false;
  }
  return keysWaiting > 0 && !keys.empty();
}

int FakeUi::ReadKey() {
  // Returns 27 once keys runs out, so reading past the script ends like Escape. keysWaiting drops
  // only while it is above zero.
  if (keys.empty()) return 27;
  const int key = keys.front();
  keys.pop_front();
  if (keysWaiting > 0) --keysWaiting;
  return key;
}

int FakeUi::OpenTextWindow(int row, int column, int height, int width,
                           const std::vector<std::string>& lines, bool) {
  log.push_back("window " + std::to_string(row) + "," + std::to_string(column) + " " + std::to_string(height) +
                "x" + std::to_string(width));
  for (const std::string& line : lines) log.push_back("| " + line);
  lastWindow = lines;
  // Every window gets id 1, and CloseTextWindow ignores the id.
  return 1;
}

void FakeUi::CloseTextWindow(int) { log.push_back("close window"); }

void FakeUi::PushHelp(int context) { helpStack.push_back(context); }

void FakeUi::PopHelp() {
  if (!helpStack.empty()) helpStack.pop_back();
}

std::vector<std::string> FakeUi::Dialogs() const {
  std::vector<std::string> out;
  // rfind at position 0 tests for a prefix, so entries starting with "status: ", "busy " or "slot
  // " are dropped.
  for (const std::string& entry : log)
    if (entry.rfind("status: ", 0) != 0 && entry.rfind("busy ", 0) != 0 &&
        entry.rfind("slot ", 0) != 0)
      out.push_back(entry);
  return out;
}

}  // namespace vornhelm
