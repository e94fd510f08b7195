#include "app/change_directory.h"

#include <cctype>
#include <string>
#include <vector>

#include "program/program.h"

namespace vornhelm {

namespace {

std::string DosCurrentDirectory(Program& p, char drive) {
  std::string directory;
  if (p.dos.CurrentDirectory(drive, directory) != kDosOk) directory.clear();
  return directory;
}

std::string Root(char drive) { return std::string(1, drive) + ":\\"; }

// The root followed by `below`, if any.
std::string Below(char drive, const std::string& below) {
  return below.empty() ? Root(drive) : Root(drive) + below;
}

// The names of "X:\A\..\B\." past its root with the steps taken ("X:\B"
// holds B); false when a ".." would climb above the root, which DOS
// refuses as an invalid directory.
bool ResolvedNames(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  size_t start = 3;
  while (start <= directory.size()) {
    size_t end = directory.find('\\', start);
    if (end == std::string::npos) end = directory.size();
    const std::string name = directory.substr(start, end - start);
    if (name == "..") {
      if (names.empty()) return false;
      names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  return true;
}

// The path that DOS made current, shown and kept without the steps that led
// there.
std::string Resolved(const std::string& directory) {
  std::vector<std::string> names;
  ResolvedNames(directory, names);
  std::string out = directory.substr(0, 3);
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "\\" : "") + names[i];
  return out;
}

bool ClimbsAboveRoot(const std::string& directory) {
  std::vector<std::string> names;
  return !ResolvedNames(directory, names);
}

}  // namespace

int ChangeDirectory(Program& p, std::string_view typed) {
  std::string text(typed);
  for (char& c : text)
    if (c == '/') c = '\\';
  if (text.empty()) return 0;

  const std::string keptDirectory = p.shell.workingDirectory;
  const char keptDrive = p.shell.currentDrive;
  const std::string keptRoot = p.shell.rootPath;

  std::string directory;
  char drive = p.shell.currentDrive;
  if (text.size() >= 2 && text[1] == ':') {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const std::string rest = text.substr(2);
    if (rest.empty())
      directory = Below(drive, DosCurrentDirectory(p, drive));
    else if (rest.front() == '\\')
      directory = std::string(1, drive) + ":" + rest;
    else
      directory = Root(drive) + rest;
  } else if (text.front() == '\\') {
    directory = std::string(1, drive) + ":" + text;
  } else {
    const std::string base = DosCurrentDirectory(p, p.dos.CurrentDrive());
    directory = Below(drive, base.empty() ? text : base + "\\" + text);
  }
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();

  // DOS checks the directory by making it current; what was current on that
  // drive is put back afterwards.
  const std::string dosBefore = DosCurrentDirectory(p, drive);
  if (ClimbsAboveRoot(directory) || p.dos.ChangeDirectory(directory) != kDosOk) {
    p.ui.MessageBox("ERROR: Invalid directory.");
    p.shell.workingDirectory = keptDirectory;
    p.shell.currentDrive = keptDrive;
    p.shell.rootPath = keptRoot;
    return 1;
  }
  DiskFree free;
  if (p.dos.FreeSpace(drive, free) == kDosOk)
    p.shell.clusterSize = static_cast<uint16_t>(free.bytesPerSector * free.sectorsPerCluster);
  directory = Resolved(directory);
  if (directory.back() != '\\') directory += '\\';
  p.shell.workingDirectory = directory;
  p.shell.currentDrive = drive;
  p.shell.rootPath = Root(drive);
  p.ClearState(DiskChecked);
  // The program keeps its own working directory; DOS's current one on that
  // drive is only put back as it was, so a failure here changes nothing of ours.
  (void)p.dos.ChangeDirectory(Below(drive, dosBefore));
  return 0;
}

}  // namespace vornhelm
