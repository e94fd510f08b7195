/*
 * Runs the real program in a detached tmux session on a server named after this process id. `Do`
 * prefixes each tmux command with the binary and that socket, so commands reach only this server.
 * `Screen`, `Keys` and `WaitFor` capture the pane, send keys and poll. `OpenFirstTable` and
 * `ConfirmLeave` chain waits and keys, putting the screen into `failure` when a wait runs out. The
 * destructor kills the server.
 */
#include "testing/tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace vornhelm {

const std::filesystem::path kTmux = "/usr/bin/tmux";

namespace {
constexpr const char* kSession = "vornhelm";
}

TmuxSession::TmuxSession(const TempDir& dir, const std::string& arguments)
    : dir_(dir), socket_("vornhelm-test-" + std::to_string(getpid())) {
  // After the program ends the shell prints its exit status as EXIT=n and sleeps 30 seconds, so
  // the pane stays open for capture.
  const std::string command = std::string("env LANG=C.UTF-8 TERM=xterm '") + VORNHELM_EXE + "' " + arguments +
                              "; echo \"EXIT=$?\"; sleep 30";
  // An 80 x 25 pane started in the temporary directory; `started_` stays false when tmux fails.
  started_ = Do({"new-session", "-d", "-s", kSession, "-x", "80", "-y", "25", "-c", dir.path().string(), command})
                 .exitCode == 0;
}

TmuxSession::~TmuxSession() { Do({"kill-server"}); }

CommandResult TmuxSession::Do(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {kTmux.string(), "-L", socket_});
  return RunCommand(arguments, dir_.path());
}

std::string TmuxSession::Screen() { return Do({"capture-pane", "-p", "-t", kSession}).out; }

void TmuxSession::Keys(std::vector<std::string> keys) {
  keys.insert(keys.begin(), {"send-keys", "-t", kSession});
  Do(keys);
}

bool TmuxSession::WaitFor(const std::string& text, bool present) {
  // 200 tries 50 ms apart wait at least 10 seconds, plus the time each capture takes.
  for (int i = 0; i < 200; ++i) {
    if ((Screen().find(text) != std::string::npos) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::OpenFirstTable(std::string& failure) {
  // Each step waits for its text, then sends its key; the first text missing stops the sequence.
  const std::pair<const char*, const char*> steps[] = {
      {"Press the ENTER key to continue...", "Enter"},
      {"Select input file", "s"},
      {"Highlight desired file and press Enter", "Enter"},
  };
  for (const auto& [shown, key] : steps) {
    if (!WaitFor(shown)) {
      failure = Screen();
      return false;
    }
    Keys({key});
  }
  if (WaitFor("File information")) return true;
  failure = Screen();
  return false;
}

bool TmuxSession::ConfirmLeave(std::string& failure) {
  if (!WaitFor("Do you really want to leave VORNHELM?")) {
    failure = Screen();
    return false;
  }
  Keys({"y"});
  if (WaitFor("EXIT=0")) return true;
  failure = Screen();
  return false;
}

}  // namespace vornhelm
