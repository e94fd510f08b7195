#pragma once
// The interactive program: the kit on a terminal, the dialogs over it, the
// program state, the main menu `MAIN` with its action procedure
// `menuaction`, the procedures the library binds to form fields, and the
// information panel.
#include <csignal>
#include <string>

#include "ui/kit_dialogs.h"
#include "app/app_shell.h"
#include "app/info_panel.h"
#include "app/progress_note.h"
#include "program/program.h"
#include "app/watched_terminal.h"
#include "app/write_watch.h"
#include "ui/kit.h"

namespace vornhelm {

class SessionUndo;

// Thrown to end the run from inside any dialog (the quit key, Ctrl-Break);
// the run unwinds to Interactive::Run, which shuts down.
struct ProgramEnd {
  int exitCode = 0;
};

// Exit codes of the interactive run.
constexpr int kExitNormal = 0;
constexpr int kExitFatal = 1;
constexpr int kExitBreak = 130;  // ended by Ctrl-Break, as shells count SIGINT
constexpr int kExitInputEnded = 3;  // the input ended (terminal gone, end of file)

constexpr int kHelpMain = 0xC018;

class Interactive {
 public:
  // `breakFlag` is the Ctrl-Break flag (null: none); `waitForInput` as for
  // WatchedTerminal.
  Interactive(Dos& dos, Terminal& terminal, volatile std::sig_atomic_t* breakFlag = nullptr,
              std::function<bool()> waitForInput = {});
  Interactive(const Interactive&) = delete;
  Interactive& operator=(const Interactive&) = delete;

  // Start-up from the N bit on (the switches are already in OptionFlags),
  // the main menu and shutdown. `searchPath` is where a vornlib of the
  // user's may lie (PATH). Returns the exit code; `farewell` gets text for
  // the console once the screen has been given back.
  int Run(const std::string& searchPath, std::string& farewell);

  // The pieces of Run, for tests.
  // Steps 4 and 5: the data of the interactive run; false when DataBuffer
  // cannot be had.
  bool Prepare();
  // Step 6: the library, colours, status bar, quit key and default help;
  // false when the library cannot be loaded (the reason in `error`).
  bool StartUi(const std::string& searchPath, std::string& error);
  // Steps 7 and 8: the start-up notice, until a key or a click, then the
  // last two rows cleared.
  void StartupNotice();
  // Steps 9 and 10: runs MAIN until the user leaves.
  void RunMainMenu();

  // `menuaction`: the action procedure of MAIN.
  int MenuAction(MenuCall& call);
  // The menu enabling rule.
  void EnableMenuItems(Menu& menu);

  // A table to open once the start-up notice is gone (`vornhelm FILE`).
  void SetStartFile(std::string spec) { startFile_ = std::move(spec); }
  // The journal of this run's writes, for Repair / Changes (may stay null).
  void SetSessionUndo(const SessionUndo* undo) { undo_ = undo; }

  Program& program() { return p_; }
  Shell& shell() { return shell_; }
  Kit& kit() { return kit_; }
  KitDialogs& dialogs() { return dialogs_; }
  InfoPanel& panel() { return panel_; }
  WatchedTerminal& terminal() { return terminal_; }
  ProgressNote& progress() { return progress_; }

 private:
  void BindProcedures();
  void AskToLeave();   // the quit key
  void AskToBreak();   // Ctrl-Break
  void CloseUnattended();  // after the end of input
  void RefreshPanel() {
    panel_.SetLastRepair(lastRepair_);
    panel_.Refresh(p_);
  }
  void Diagnose();
  bool DiagnoseBelowTheBar();  // true when the host-folder note is due
  int Dispatch(MenuCall& call);  // menuaction's table of commands
  // A repair command's run: what it changed, to tell whether it made the
  // repair (it wrote something, or left changes to be written).
  struct RepairWatch {
    uint64_t changes;
    uint32_t pending;
  };
  RepairWatch WatchRepair() const;
  void NoteRepair(const RepairWatch& before, uint16_t repair);
  // Closes the file for the user's command; false when the user cancelled
  // the close at the question about a changed header.
  bool CloseAsked();
  // The progress note of a long command, at the right of the status row.
  void ShowProgress();
  void ClearProgress();

  WatchedTerminal terminal_;
  Kit kit_;
  KitDialogs dialogs_;
  WriteWatch dos_;
  Program p_;
  AppShell shell_{p_};
  InfoPanel panel_;
  std::string startFile_;
  const SessionUndo* undo_ = nullptr;
  bool hostFolderNoted_ = false;  // the skipped disk check has been mentioned
  bool hostFolderNoteShown_ = false;  // and the note is on the status row
  uint16_t lastRepair_ = 0;       // the last repair made on the table chosen last
  ProgressNote progress_;
};

// The status-row note of a diagnosis in a host folder.
constexpr std::string_view kHostFolderNote = "Host folder, not a FAT disk: disk check skipped";

}  // namespace vornhelm
