#include "repair/donor_list.h"

#include <algorithm>
#include <cctype>

#include "program/program.h"
#include "ui/kit.h"

namespace vornhelm {

namespace {

constexpr int kListHeight = 12;
constexpr int kListWidth = 34;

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
    if (name != input && Upper(p.shell.workingDirectory) + name != output) names.push_back(found.name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  return names;
}

std::string PickDonorFromList(Program& p) {
  if (!p.kit) return {};
  const std::vector<std::string> names = DonorCandidates(p);
  if (names.empty()) {
    p.ui.MessageBox("No other table in " + p.shell.workingDirectory);
    return {};
  }
  PickListSpec spec;
  spec.title = "Donor file";
  spec.width = kListWidth;
  spec.height = std::min(kListHeight, static_cast<int>(names.size()) + 2);
  p.ui.StatusLine("Highlight the donor and press Enter; a letter moves to its tables");
  const int chosen = RunPickList(*p.kit, names, spec);
  p.ui.StatusLine("");
  return chosen >= 0 ? names[static_cast<size_t>(chosen)] : std::string();
}

}  // namespace vornhelm
