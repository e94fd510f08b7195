#pragma once
// The shell services of the interactive program, for the operations that
// call back into it (the header repair's and the byte editor's output copy,
// the external repair's change of directory).
#include <string_view>

#include "app/change_directory.h"
#include "app/output_file.h"
#include "program/program.h"
#include "program/shell_service.h"

namespace vornhelm {

class AppShell final : public Shell {
 public:
  explicit AppShell(Program& p) : p_(p) {}
  int ChooseOutputFile(int promptMessage) override { return vornhelm::ChooseOutputFile(p_, promptMessage); }
  int ChangeDirectory(std::string_view directory) override { return vornhelm::ChangeDirectory(p_, directory); }

 private:
  Program& p_;
};

}  // namespace vornhelm
