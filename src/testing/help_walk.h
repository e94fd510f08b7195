#pragma once
// The F1 walk over the questions of a repair: a scenario is run twice on
// the scripted front, with and without F1 (and Esc to close the help) at
// every question. Every help must be the question's own, the screen after it
// the screen before, and the files and the FAT the two runs leave the same.
#include <functional>
#include <string>
#include <vector>

#include "testing/shell_fixture.h"

namespace vornhelm {

// Keys of a script, with the places where F1 was pressed (the index of each
// F1 among the events the terminal delivers).
struct Script {
  ScriptedTerminal& term;
  size_t next = 0;
  bool withHelp = true;
  std::vector<size_t> helps;

  Script& Key(int key, bool typedAhead = false) {
    term.Key(key, typedAhead);
    ++next;
    return *this;
  }
  Script& Type(const std::string& text) {
    for (char c : text) Key(static_cast<unsigned char>(c));
    return *this;
  }
  Script& Keys(std::initializer_list<int> keys) {
    for (int key : keys) Key(key);
    return *this;
  }
  // F1, then Esc to close the help (nothing in a run without help).
  Script& Help() {
    if (!withHelp) return *this;
    helps.push_back(next);
    return Key(kKeyF1).Key(kKeyEscape);
  }
};

struct Asked {
  const char* question;  // a text of the question, or of the screen, helped at
  const char* help;      // the title of the help it shows
};

struct Scenario {
  const char* name;
  std::function<void(ShellFixture&)> files;
  std::function<void(Script&)> keys;  // after the first table of the list is open
  std::vector<Asked> questions;
  std::function<void(ShellFixture&)> done = [](ShellFixture&) {};  // what the run did
};

// Runs the scenario both ways and checks the helps and what the runs left.
void WalkScenario(const Scenario& scenario);

// Drive A:, a FAT volume in memory, made current; the disk diagnosis is
// asked for, as on a real disk.
void MountDriveA(ShellFixture& f, std::vector<uint8_t> image);

}  // namespace vornhelm
