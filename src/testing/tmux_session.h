#pragma once
// The real program in a tmux session of 80 x 25, for tests that drive it as
// a person would: send keys, read the screen. tmux is installed by
// scripts/setup; tests fail when it is missing.
#include <string>
#include <vector>

#include "testing/host_tools.h"

namespace vornhelm {

extern const std::filesystem::path kTmux;

class TmuxSession {
 public:
  // Starts `arguments` of the program (VORNHELM_EXE) in `dir`, on a tmux
  // server of this process's own; the exit code is printed as "EXIT=n".
  TmuxSession(const TempDir& dir, const std::string& arguments);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Started() const { return started_; }
  std::string Screen();
  void Keys(std::vector<std::string> keys);
  // Waits up to ten seconds for `text` to be on the screen (or to be gone).
  bool WaitFor(const std::string& text, bool present = true);
  // Passes the start-up notice and opens the first table of the file list
  // through File / Select input file. False, with the screen in `failure`,
  // when a step does not show what it should.
  bool OpenFirstTable(std::string& failure);
  // Once the exit question has been asked: answers Yes and waits for the
  // program to end with code 0. False, with the screen in `failure`, else.
  bool ConfirmLeave(std::string& failure);

 private:
  CommandResult Do(std::vector<std::string> arguments);

  const TempDir& dir_;
  std::string socket_;
  bool started_ = false;
};

}  // namespace vornhelm
