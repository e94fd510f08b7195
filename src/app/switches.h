#pragma once
// The command-line switches: "/" or "-" and one letter, read into OptionFlags.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornhelm {

class Dos;

// True when the argument is a switch. An argument that starts with "/" and
// holds a further "/" is a host path, not a switch.
bool IsSwitch(std::string_view argument);

// The option bit a switch letter sets (0 for letters without one).
uint32_t OptionBitOf(char letter);

// Walks the switches from the first argument, printing the notices of M and V
// and waiting for a key after each. Returns the option word; `firstOther` is
// the index of the first argument that is not a switch (arguments.size() when none).
uint32_t ReadSwitches(Dos& dos, const std::vector<std::string>& arguments, size_t& firstOther);

// What the switch walk passes over in silence, for a word on standard
// error: the switches (before the first other argument) whose letter no
// switch uses, and whether one of them is H or ?, which asks for help.
struct SwitchSurvey {
  bool help = false;
  std::vector<std::string> unknown;
};
SwitchSurvey SurveySwitches(const std::vector<std::string>& arguments);

}  // namespace vornhelm
