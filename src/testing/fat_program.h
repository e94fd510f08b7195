#pragma once
// A Program whose drive A: is a FAT volume, for tests of the disk tools: the
// image sits in memory (or in a host file), the current drive is A: and the
// cluster size is what the free-space query reports.
#include <memory>
#include <string>
#include <vector>

#include "program/program.h"
#include "dos/drive_table.h"
#include "screens/diagnosis_host.h"
#include "testing/fake_ui.h"
#include "testing/test_shell.h"

namespace vornhelm::testing_fat {

struct FatProgram {
  explicit FatProgram(std::vector<uint8_t> image);
  explicit FatProgram(const std::string& hostImage);

  DriveTable dos;
  FakeUi ui;
  Program p{dos, ui};
  std::string console;  // what went to standard output
  TestShell shell;      // the shell services, refused until a test sets them
  ScreenDiagnosisHost viewer{p};  // the record passes move the viewer

 private:
  void Start();
};

}  // namespace vornhelm::testing_fat
