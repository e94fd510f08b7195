#pragma once
// A Program over an in-memory drive C: (current directory the root), with a
// fake UI and the console captured: what most tests of operations need.
#include <string>
#include <vector>

#include "program/program.h"
#include "dos/drive_table.h"
#include "dos/memory_drive.h"
#include "screens/diagnosis_host.h"
#include "testing/fake_ui.h"
#include "testing/test_shell.h"

namespace vornhelm {

class TestProgram {
 public:
  TestProgram();

  void Put(const std::string& name, std::vector<uint8_t> bytes);
  // The bytes of a file in the root, or an empty vector when there is none.
  std::vector<uint8_t> FileBytes(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Chooses `name` in the root as the input file and opens it.
  int Open(const std::string& name);

  DriveTable dos;
  MemoryDrive* drive;
  FakeUi ui;
  std::string console;
  Program p;
  TestShell shell;  // the shell services, refused until a test sets them
  ScreenDiagnosisHost viewer{p};  // the record passes move the viewer
};

}  // namespace vornhelm
