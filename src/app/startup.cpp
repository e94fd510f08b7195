/*
 * Reads the command line and runs one of help, version, --undo, --repair, check mode or the
 * full-screen program. Long options are taken out first. The remaining words go through the switch
 * survey and ReadSwitches, and drive mappings are made read-only in check mode. Options that do
 * not go together end the run with code 2. RunFullScreen requires terminals, sends every write
 * through a JournalingDos feeding SessionUndo, and prints its farewell only after the screen
 * objects are gone.
 */
#include "app/startup.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "app/batch_repair.h"
#include "app/session_undo.h"
#include "app/undo_file.h"
#include "dos/journaling_dos.h"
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
    "  --json         with -d or --repair: one JSON object a line per table\n"
    "  --exit-status  with -d: exit 1 when a table is damaged, 2 when a file\n"
    "                 cannot be read (else check mode always exits 0)\n"
    "  --repair FILE...  apply the repairs that need no person (record count,\n"
    "                 end-of-file marks, bad bytes in place, memo header);\n"
    "                 exit 0 all sound, 1 some table needs the full-screen\n"
    "                 program, 2 a file could not be read or written\n"
    "  --output-dir=DIR  --repair writes repaired copies (with memo files) to DIR\n"
    "  --in-place     --repair repairs the tables themselves\n"
    "  --force        --repair may replace files that exist in DIR\n"
    "  --undo-dir=DIR --in-place keeps its undo files in DIR, not beside the tables\n"
    "  --undo FILE    put back the bytes an in-place repair replaced, from its\n"
    "                 undo file, unless the table changed since\n"
    "  --help, -h     this text\n"
    "  --version      the program's name and version\n"
    "\n"
    "Without -d or --repair the full-screen program starts; a FILE given opens\n"
    "at once, as if chosen with File / Select input file.\n";

#ifndef VORNHELM_VERSION
// Used when the build defines no version string.
#define VORNHELM_VERSION "unknown"
#endif

// The long options, collected by TakeLongOptions; `unknown` holds every word that starts with "--"
// but matches no long option.
struct LongOptions {
  bool help = false;
  bool version = false;
  bool json = false;
  bool exitStatus = false;
  bool repair = false;
  bool undo = false;
  RepairOptions repairOptions;
  std::vector<std::string> drives;
  std::vector<std::string> unknown;
};

// Long options are taken out before the switches are read.
LongOptions TakeLongOptions(std::vector<std::string>& arguments) {
  LongOptions options;
  std::vector<std::string> rest;
  for (std::string& argument : arguments) {
    // A bare "--" and any word not starting with "--" stay for the switch rules, in their original
    // order.
    if (argument.rfind("--", 0) != 0 || argument.size() == 2) {
      rest.push_back(std::move(argument));
    } else if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument.rfind("--drive=", 0) == 0) {
      options.drives.push_back(argument.substr(8));
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--exit-status") {
      options.exitStatus = true;
    } else if (argument == "--repair") {
      options.repair = true;
    } else if (argument.rfind("--output-dir=", 0) == 0 && argument.size() > 13) {
      options.repairOptions.outputDirectory = argument.substr(13);
    } else if (argument == "--in-place") {
      options.repairOptions.inPlace = true;
    } else if (argument == "--force") {
      options.repairOptions.force = true;
    } else if (argument.rfind("--undo-dir=", 0) == 0 && argument.size() > 11) {
      options.repairOptions.undoDirectory = argument.substr(11);
    } else if (argument == "--undo") {
      options.undo = true;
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
int RunFullScreen(Dos& dos, uint32_t optionFlags, const std::string& startFile) {
  // Both input and output must be terminals; otherwise the run stops before any curses setup.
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
  // Everything built here is destroyed at the end of the try block, even when an exception is
  // caught, so the farewell below prints after the terminal is torn down.
  try {
    CursesTerminal terminal;
    // Every in-place write keeps what it replaces in an undo file first.
    SessionUndo undo(dos);
    // Writes the program makes go through `journaled`, which calls undo's BeforeWrite first; the
    // undo files themselves go through plain `dos`.
    JournalingDos journaled(dos, undo);
    Interactive run(journaled, terminal, breakFlag, WaitForStandardInput);
    run.program().OptionFlags = optionFlags;
    run.SetStartFile(startFile);
    run.SetSessionUndo(&undo);
    code = run.Run(path ? path : "", farewell);
    // The list is read after Run returns, so it names every undo file begun during the session.
    for (const std::string& file : undo.Files())
      farewell += "Undo file " + file + " (vornhelm --undo " + file + " puts the replaced bytes back)\n";
  } catch (const std::exception& e) {
    farewell = std::string("vornhelm: internal error: ") + e.what() + "\n";
    code = kExitInternalError;
  }
  // A normal end prints to stdout, any other code to stderr.
  if (!farewell.empty()) std::fputs(farewell.c_str(), code == kExitNormal ? stdout : stderr);
  return code;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // argv[0] is skipped.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const LongOptions longOptions = TakeLongOptions(arguments);
  auto dos = DriveTable::ForHost();
  const SwitchSurvey survey = SurveySwitches(arguments);
  // Help is checked before version, so when both are given only the help is shown.
  if (longOptions.help || survey.help) {
    dos->ConsoleWrite(kHelp);
    return 0;
  }
  if (longOptions.version) {
    dos->ConsoleWrite("vornhelm " VORNHELM_VERSION "\n");
    return 0;
  }
  // The switch rules pass over a letter they do not know; it is named here
  // so that a mistyped switch does not go unnoticed.
  for (const std::string& unknown : survey.unknown)
    std::fprintf(stderr, "vornhelm: unknown switch %s ignored (see --help)\n", unknown.c_str());
  // An unknown switch letter only warns, but an unknown long option stops the run with 2, and only
  // the first one is named.
  if (!longOptions.unknown.empty()) {
    std::fprintf(stderr, "vornhelm: unknown option %s (see --help)\n", longOptions.unknown.front().c_str());
    return 2;
  }

  ConsoleUi consoleUi(*dos);
  Program p(*dos, consoleUi);
  size_t firstOther = 0;
  // ReadSwitches sets firstOther to the index of the first word that is not a switch; the
  // full-screen program uses it to find its start file.
  p.OptionFlags = ReadSwitches(*dos, arguments, firstOther);
  // Check mode promises not to write: its disk images are mapped read-only.
  for (const std::string& spec : longOptions.drives) {
    std::string error;
    // The last argument maps drives read-only when -d was given.
    if (MapDriveOption(*dos, spec, error, p.Option(kOptCheckMode)) != kDosOk) {
      dos->ConsoleWrite("vornhelm: --drive=" + spec + ": " + error + "\n");
      return 2;
    }
  }
  const bool checkMode = p.Option(kOptCheckMode);
  const RepairOptions& repair = longOptions.repairOptions;
  const auto toStderr = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  };
  if (longOptions.undo) {
    // --undo needs exactly one remaining word and accepts neither -d nor --repair.
    if (checkMode || longOptions.repair || arguments.size() != 1) {
      toStderr("vornhelm: --undo takes one undo file and nothing else (see --help)");
      return 2;
    }
    std::string said;
    const int code = RunUndo(*dos, arguments.front(), said);
    // Success text goes to the console, failure text to stderr, unchanged.
    if (code == 0) dos->ConsoleWrite(said);
    else std::fwrite(said.data(), 1, said.size(), stderr);
    return code;
  }
  if (longOptions.repair) {
    if (checkMode) {
      toStderr("vornhelm: --repair does not go with -d (see --help)");
      return 2;
    }
    // A copy, so that the JSON choice and the error sink can be added.
    RepairOptions options = repair;
    options.json = longOptions.json;
    options.error = toStderr;
    return BatchRepair(p, arguments, options);
  }
  // Options that only --repair reads are refused without it, rather than silently ignored.
  if (repair.inPlace || repair.force || !repair.outputDirectory.empty() || !repair.undoDirectory.empty()) {
    toStderr("vornhelm: --output-dir, --in-place, --force and --undo-dir go with --repair (see --help)");
    return 2;
  }
  if (checkMode) return CheckMode(p, arguments, {longOptions.json, longOptions.exitStatus, toStderr});
  if (longOptions.json || longOptions.exitStatus) {
    toStderr("vornhelm: --json and --exit-status go with -d (see --help)");
    return 2;
  }
  // Only the first non-switch word is opened; with none, an empty name is passed.
  return RunFullScreen(*dos, p.OptionFlags, firstOther < arguments.size() ? arguments[firstOther] : "");
}

}  // namespace vornhelm
