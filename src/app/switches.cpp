/*
 * Turns the leading command-line switches into an option word. IsSwitch decides where the switches
 * end. ReadSwitches walks them, maps each letter through OptionBitOf, and prints a notice for M
 * and V. SurveySwitches walks the same switches again in silence, to spot a help request or
 * letters no switch uses. Both walks stop at the first argument that is not a switch, so a switch
 * placed after a file name is never read as one.
 */
#include "app/switches.h"

#include <cctype>

#include "program/flags.h"
#include "dos/dos.h"

namespace vornhelm {

namespace {

// Only a person at a terminal can press the key; from a pipe or a file the
// wait would take input meant for something else, or block for nothing.
void WaitForKey(Dos& dos) {
  if (dos.ConsoleIsTerminal()) dos.ConsoleKey();
}

}  // namespace

bool IsSwitch(std::string_view argument) {
  if (argument.empty()) return false;
  if (argument[0] == '-') return true;
  // "-" alone and "/D" are switches, and so is a lone "/". "/home/t.dbf" has a second "/", so it
  // is a host path.
  return argument[0] == '/' && argument.find('/', 1) == std::string_view::npos;
}

uint32_t OptionBitOf(char letter) {
  // The cast through unsigned char keeps toupper defined for bytes above 127, and it makes lower-
  // and upper-case letters set the same bit.
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'G': return kOptGerman;
    case 'F': return kOptFrench;
    case 'S': return kOptSpanish;
    case 'A': return kOptAllCharacters;
    case 'C': return kOptClipper;
    case '4': return kOptDbase4;
    case 'N': return kOptRereadDisk;
    case 'E': return kOptAllGraphics;
    case 'P': return kOptFoxPro;
    case 'D': return kOptCheckMode;
    case 'B': return kOptBrief;
    case 'I':
    case 'Q': return kOptIVersion;
    case 'T': return kOptTroGraphics;
    case 'U': return kOptPortuguese;
    case 'K': return kOptAsterisk;
    case 'Z': return kOptNoDiskCheck;
    default: return 0;
  }
}

uint32_t ReadSwitches(Dos& dos, const std::vector<std::string>& arguments, size_t& firstOther) {
  uint32_t options = 0;
  // Stays at the end when every argument is a switch.
  firstOther = arguments.size();
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!IsSwitch(argument)) {
      firstOther = i;
      break;
    }
    // Only the second character counts, so "-gx" acts as "-g". A lone "-" or "/" yields 0, which
    // sets no bit.
    const char letter = argument.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(argument[1]))) : 0;
    if (letter == 'M') {
      dos.ConsoleWrite("\n\n The m option switch is no longer used");
      dos.ConsoleWrite("\n To start VORNHELMin monochrome mode enter the DOS command\n");
      dos.ConsoleWrite("\n   mode bw80\n");
      dos.ConsoleWrite("\n prior to running VORNHELM\n\n");
      dos.ConsoleWrite("\n  ......press any key to continue or ^C to exit now");
      WaitForKey(dos);
    } else if (letter == 'V') {
      dos.ConsoleWrite("\n\n The v option switch is no longer used");
      dos.ConsoleWrite("\n  ......press any key to continue");
      WaitForKey(dos);
    } else {
      // A letter with no bit adds 0 and is passed over without a word.
      options |= OptionBitOf(letter);
    }
  }
  return options;
}

SwitchSurvey SurveySwitches(const std::vector<std::string>& arguments) {
  SwitchSurvey survey;
  for (const std::string& argument : arguments) {
    if (!IsSwitch(argument)) break;
    if (argument.size() < 2) continue;  // "-" alone names no letter
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[1])));
    if (letter == 'H' || letter == '?') survey.help = true;
    else if (OptionBitOf(letter) == 0 && letter != 'M' && letter != 'V') survey.unknown.push_back(argument);
  }
  return survey;
}

}  // namespace vornhelm
