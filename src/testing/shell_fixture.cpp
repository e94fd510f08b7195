/*
 * Runs the interactive program over an in-memory drive C:, with console output captured in
 * `console` and a scripted terminal as its front. Tests put and read files by backslash path, run
 * the start-up or a whole run, and send main-menu commands. They then read the screen as it is now
 * or as it stood when each event was read. `Command` loads the main menu itself, so it works with
 * or without `Start`.
 */
#include "testing/shell_fixture.h"

namespace vornhelm {

namespace {

// Each row is followed by a newline, so {"AB","CD"} gives "AB\nCD\n" and an empty vector gives "".
std::string Join(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

}  // namespace

ShellFixture::ShellFixture() {
  auto memory = std::make_unique<MemoryDrive>();
  // The pointer is taken before the move, since `memory` is empty once the drive table holds it.
  drive = memory.get();
  dos.Map('C', std::move(memory));
  dos.CaptureConsole(&console, "");
  run = std::make_unique<Interactive>(dos, term, &breakFlag);
  // Screens compared event by event must not depend on how fast this
  // machine is: the progress note's clock stands still.
  run->progress() = ProgressNote([] { return std::chrono::steady_clock::time_point{}; });
}

DrivePath ShellFixture::Split(const std::string& name) {
  DrivePath path;
  size_t start = 0;
  // "DATA\\T.DBF" gives {"DATA","T.DBF"}, a name without a backslash gives one part, and a
  // trailing backslash gives an empty last part.
  for (size_t cut; (cut = name.find('\\', start)) != std::string::npos; start = cut + 1)
    path.push_back(name.substr(start, cut - start));
  path.push_back(name.substr(start));
  return path;
}

std::vector<uint8_t> ShellFixture::Bytes(const std::string& name) const {
  const std::vector<uint8_t>* bytes = drive->FileBytes(Split(name));
  // A missing file and an empty file both give an empty vector; `Exists` tells them apart.
  return bytes ? *bytes : std::vector<uint8_t>{};
}

void ShellFixture::Start() {
  std::string error;
  run->Prepare();
  run->StartUi("", error);
  menu = kit().LoadMenu("MAIN");
}

int ShellFixture::RunAll() { return run->Run("", farewell); }

int ShellFixture::Command(int code) {
  if (!menu) menu = kit().LoadMenu("MAIN");
  MenuCall call{*menu, kMenuChosen, code};
  return run->MenuAction(call);
}

std::string ShellFixture::Screen() const { return Join(ScreenText(run->kit().screen())); }

std::string ShellFixture::ScreenAt(size_t n) const { return Join(term.ScreenAtEvent(n)); }

std::string ShellFixture::LastScreen() const {
  // With no event read yet this gives an empty string instead of calling `ScreenAt` with a
  // wrapped-around index.
  return term.EventsRead() == 0 ? std::string() : ScreenAt(term.EventsRead() - 1);
}

// Counts events, not distinct screens: each event read while `text` stood anywhere on the screen
// adds one.
int ShellFixture::EventsShowing(const std::string& text) const {
  int count = 0;
  for (size_t i = 0; i < term.EventsRead(); ++i)
    if (ScreenAt(i).find(text) != std::string::npos) ++count;
  return count;
}

}  // namespace vornhelm
