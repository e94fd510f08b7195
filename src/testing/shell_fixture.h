#pragma once
// The interactive program over an in-memory drive C: (its current
// directory the root) and the scripted front: what the shell's scenario
// tests need.
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/interactive.h"
#include "dos/drive_table.h"
#include "dos/memory_drive.h"
#include "ui/scripted_terminal.h"

namespace vornhelm {

class ShellFixture {
 public:
  ShellFixture();

  // Start-up without the notice and the menu: the data of the run and the
  // library, as after step 6.
  void Start();
  // A whole run; the script must end it.
  int RunAll();
  // Calls `menuaction` with `code` as the main menu would.
  int Command(int code);

  void Put(const std::string& name, std::vector<uint8_t> bytes) { drive->PutFile(Split(name), std::move(bytes)); }
  bool Exists(const std::string& name) const { return drive->FileBytes(Split(name)) != nullptr; }
  std::vector<uint8_t> Bytes(const std::string& name) const;

  // The screen as it is now, and as it was when the event `n` was read.
  std::string Screen() const;
  std::string ScreenAt(size_t n) const;
  // The screen when the last event so far was read.
  std::string LastScreen() const;
  // How many events were read while `text` was on the screen.
  int EventsShowing(const std::string& text) const;

  Program& p() { return run->program(); }
  Kit& kit() { return run->kit(); }
  Shell& shell() { return run->shell(); }

  DriveTable dos;
  MemoryDrive* drive;
  ScriptedTerminal term;
  volatile std::sig_atomic_t breakFlag = 0;
  std::string console;
  std::string farewell;
  std::unique_ptr<Interactive> run;
  std::optional<Menu> menu;

 private:
  static DrivePath Split(const std::string& name);
};

}  // namespace vornhelm
