#include "app/startup.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "app/check_mode.h"
#include "app/console_ui.h"
#include "app/interactive.h"
#include "program/program.h"
#include "app/switches.h"
#include "dos/drive_table.h"
#include "dos/drive_mapping.h"
#include "ui/curses_terminal.h"

namespace vornhelm {

namespace {

constexpr std::string_view kHelp =
    "Usage: vornhelm [--drive=X:PATH]... [SWITCHES] [FILE...]\n"
    "\n"
    "Diagnoses and repairs damaged xBASE tables (.DBF with .DBT/.FPT memo files).\n"
    "\n"
    "  -d FILE...     check mode: test the tables and print one verdict each;\n"
    "                 FILE may be a DOS wildcard pattern in quotes ('*.DBF')\n"
    "  -b             brief check-mode output\n"
    "  -g -f -s -u    German, French, Spanish, Portuguese character sets\n"
    "  -a             all characters except NUL pass in character fields\n"
    "  -e             all graphics characters pass in character fields\n"
    "  -i (or -q)     special I-version character set\n"
    "  -t             TRO version graphics: character fields are not tested\n"
    "  -k             an asterisk is allowed in numeric fields\n"
    "  -c -4 -p       Clipper, dBASE IV, FoxPro extensions\n"
    "  -n             re-read the disk parameters before each disk tool\n"
    "  -z             do not ask for a disk diagnosis first\n"
    "  --drive=X:PATH map drive X: to a host directory, or to the FAT12/FAT16\n"
    "                 volume in an image file or block device (C: is the host root)\n"
    "  --help         this text\n";

struct LongOptions {
  bool help = false;
  std::vector<std::string> drives;
  std::vector<std::string> unknown;
};

// Long options are taken out before the switches are read.
LongOptions TakeLongOptions(std::vector<std::string>& arguments) {
  LongOptions options;
  std::vector<std::string> rest;
  for (std::string& argument : arguments) {
    if (argument.rfind("--", 0) != 0 || argument.size() == 2) {
      rest.push_back(std::move(argument));
    } else if (argument == "--help") {
      options.help = true;
    } else if (argument.rfind("--drive=", 0) == 0) {
      options.drives.push_back(argument.substr(8));
    } else {
      options.unknown.push_back(argument);
    }
  }
  arguments = std::move(rest);
  return options;
}

constexpr int kExitNoTerminal = 2;
constexpr int kExitInternalError = 70;

// The interactive program on the real terminal. The screen is given back
// before anything is written to the console, however the run ends.
int RunFullScreen(Dos& dos, uint32_t optionFlags) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("vornhelm: the full-screen program needs a terminal for input and output;\n"
               "use -d to check tables without one (see --help).\n",
               stderr);
    return kExitNoTerminal;
  }
  volatile std::sig_atomic_t* breakFlag = InstallBreakHandler();
  const char* path = std::getenv("PATH");
  std::string farewell;
  int code = kExitNormal;
  try {
    CursesTerminal terminal;
    Interactive run(dos, terminal, breakFlag, WaitForStandardInput);
    run.program().OptionFlags = optionFlags;
    code = run.Run(path ? path : "", farewell);
  } catch (const std::exception& e) {
    farewell = std::string("vornhelm: internal error: ") + e.what() + "\n";
    code = kExitInternalError;
  }
  if (!farewell.empty()) std::fputs(farewell.c_str(), code == kExitNormal ? stdout : stderr);
  return code;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const LongOptions longOptions = TakeLongOptions(arguments);
  auto dos = DriveTable::ForHost();
  if (longOptions.help) {
    dos->ConsoleWrite(kHelp);
    return 0;
  }
  if (!longOptions.unknown.empty()) {
    dos->ConsoleWrite("vornhelm: unknown option " + longOptions.unknown.front() + " (see --help)\n");
    return 2;
  }

  ConsoleUi consoleUi(*dos);
  Program p(*dos, consoleUi);
  size_t firstOther = 0;
  p.OptionFlags = ReadSwitches(*dos, arguments, firstOther);
  // Check mode promises not to write: its disk images are mapped read-only.
  for (const std::string& spec : longOptions.drives) {
    std::string error;
    if (MapDriveOption(*dos, spec, error, p.Option(kOptCheckMode)) != kDosOk) {
      dos->ConsoleWrite("vornhelm: --drive=" + spec + ": " + error + "\n");
      return 2;
    }
  }
  if (p.Option(kOptCheckMode)) return CheckMode(p, arguments);

  return RunFullScreen(*dos, p.OptionFlags);
}

}  // namespace vornhelm
