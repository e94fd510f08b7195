#pragma once
// A Shell for tests: each service does what the test sets, and refuses
// (as NoShell does) when it is not set.
#include <functional>
#include <string_view>

#include "program/shell_service.h"

namespace vornhelm {

struct TestShell final : Shell {
  std::function<int(int promptMessage)> chooseOutputFile;
  std::function<int(std::string_view directory)> changeDirectory;

  int ChooseOutputFile(int promptMessage) override {
    return chooseOutputFile ? chooseOutputFile(promptMessage) : kInputEscaped;
  }
  int ChangeDirectory(std::string_view directory) override {
    return changeDirectory ? changeDirectory(directory) : 1;
  }
};

}  // namespace vornhelm
