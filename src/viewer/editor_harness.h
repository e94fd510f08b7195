#pragma once
// For the editors' scenario tests: a Program over an in-memory drive C:, the
// real kit and dialogs on the scripted front, and the application library
// compiled into the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/data_file_access.h"
#include "program/shell_service.h"
#include "ui/kit_dialogs.h"
#include "program/program.h"
#include "dos/drive_table.h"
#include "dos/memory_drive.h"
#include "ui/library.h"
#include "ui/scripted_terminal.h"
#include "viewer/view_window.h"

namespace vornhelm {

struct EditorHarness {
  EditorHarness() {
    auto memory = std::make_unique<MemoryDrive>();
    drive = memory.get();
    dos.Map('C', std::move(memory));
    dos.CaptureConsole(&console, "");
    p.shell.workingDirectory = "C:\\";
    p.memo.buffer.assign(kMemoBufferSize, 0);
    p.view.dataBuffer.assign(kDataBufferSize, 0);
    std::string error;
    EXPECT_TRUE(OpenApplicationLibrary(kit, dos, "", error)) << error;
    ui.SetViewerHooks([this] { return p.State(ViewerShown); }, [this] { ViewPositionLine(p); });
    kit.SetRecordModeQuery([this] { return p.State(RecordMode); });
  }

  void Put(const std::string& name, std::vector<uint8_t> bytes) { drive->PutFile({name}, std::move(bytes)); }
  std::vector<uint8_t> FileBytes(const std::string& name) const {
    const std::vector<uint8_t>* bytes = drive->FileBytes({name});
    return bytes ? *bytes : std::vector<uint8_t>{};
  }
  int Open(const std::string& name) {
    p.shell.inputFileName = name;
    return OpenDataFile(p);
  }
  // A screen row as the terminal showed it while event `n` was read.
  std::string RowAt(size_t n, int row) const { return term.ScreenAtEvent(n)[static_cast<size_t>(row)]; }
  std::string Row(int row) { return ScreenRow(kit.screen(), row); }

  ScriptedTerminal term;
  Kit kit{term};
  KitDialogs ui{kit};
  DriveTable dos;
  MemoryDrive* drive = nullptr;
  std::string console;
  Program p{dos, ui};
  NoShell shell;  // the byte editor's file insert finds no shell here
};

}  // namespace vornhelm
