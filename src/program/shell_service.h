#pragma once
// The services of the interactive shell that a few operations call back:
// choosing the output copy and changing the working directory. app/
// implements them over its dialogs; where there is no shell (batch runs,
// tests) NoShell refuses both.
#include <string_view>

#include "ui/ui.h"

namespace vornhelm {

class Shell {
 public:
  virtual ~Shell() = default;
  // Asks for the output copy with application message `promptMessage` and
  // opens it: 0 when it is set up and open, kInputEscaped when cancelled or
  // refused.
  [[nodiscard]] virtual int ChooseOutputFile(int promptMessage) = 0;
  // Makes `directory` (drive and path) the working directory without
  // queuing keys: 0 when accepted.
  [[nodiscard]] virtual int ChangeDirectory(std::string_view directory) = 0;
};

class NoShell final : public Shell {
 public:
  int ChooseOutputFile(int /*promptMessage*/) override { return kInputEscaped; }
  int ChangeDirectory(std::string_view /*directory*/) override { return 1; }
};

}  // namespace vornhelm
