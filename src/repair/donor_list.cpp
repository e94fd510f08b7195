/*
 * Lists the working directory's *.DBF files, leaving out the input file and its output copy, both
 * matched without regard to case.
 */
#include "repair/donor_list.h"

#include <algorithm>
#include <cctype>

#include "program/program.h"

namespace vornhelm {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<std::string> DonorCandidates(Program& p) {
  const std::string input = Upper(p.shell.inputFileName);
  const std::string output = Upper(p.shell.outputPath);
  std::vector<std::string> names;
  FindState find;
  FoundFile found;
  for (int r = p.dos.FindFirst(p.shell.workingDirectory + "*.DBF", find, found); r == kDosOk;
       r = p.dos.FindNext(find, found)) {
    const std::string name = Upper(found.name);
    // outputPath is a full path, so the found name is joined to the working directory before
    // comparing; the name is kept as found.
    if (name != input && Upper(p.shell.workingDirectory) + name != output) names.push_back(found.name);
  }
  // Sorting on the upper-cased names puts "a.dbf" and "A.DBF" in the same place.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  return names;
}

}  // namespace vornhelm
