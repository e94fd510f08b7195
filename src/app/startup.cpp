#include "app/startup.h"

#include <cctype>
#include <string_view>

#include "app/check_mode.h"
#include "app/console_ui.h"
#include "app/program.h"
#include "app/switches.h"
#include "dos/drive_table.h"
#include "dos/drive_mapping.h"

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
  for (const std::string& spec : longOptions.drives) {
    std::string error;
    if (MapDriveOption(*dos, spec, error) != kDosOk) {
      dos->ConsoleWrite("vornhelm: --drive=" + spec + ": " + error + "\n");
      return 2;
    }
  }

  ConsoleUi consoleUi(*dos);
  Program p(*dos, consoleUi);
  size_t firstOther = 0;
  p.OptionFlags = ReadSwitches(*dos, arguments, firstOther);
  if (p.Option(kOptCheckMode)) return CheckMode(p, arguments);

  dos->ConsoleWrite("The full-screen program is not available yet; use -d to check tables (see --help).\n");
  return 0;
}

}  // namespace vornhelm
