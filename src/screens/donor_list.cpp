/*
 * Shows the tables DonorCandidates lists in a pick list and returns the chosen name, or empty.
 */
#include "screens/donor_list.h"

#include <algorithm>
#include <vector>

#include "program/program.h"
#include "repair/donor_list.h"
#include "ui/kit.h"

namespace vornhelm {

namespace {

constexpr int kListHeight = 12;
constexpr int kListWidth = 34;

}  // namespace

std::string PickDonorFromList(Program& p) {
  Kit* kit = p.ui.ScreenKit();
  // Without a screen kit nothing is shown.
  if (!kit) return {};
  const std::vector<std::string> names = DonorCandidates(p);
  if (names.empty()) {
    p.ui.MessageBox("No other table in " + p.shell.workingDirectory);
    return {};
  }
  PickListSpec spec;
  spec.title = "Donor file";
  spec.width = kListWidth;
  // Height is names plus two, at most 12: three names give 5, twenty give 12.
  spec.height = std::min(kListHeight, static_cast<int>(names.size()) + 2);
  p.ui.StatusLine("Highlight the donor and press Enter; a letter moves to its tables");
  const int chosen = RunPickList(*kit, names, spec);
  p.ui.StatusLine("");
  // A negative choice means the list was escaped.
  return chosen >= 0 ? names[static_cast<size_t>(chosen)] : std::string();
}

}  // namespace vornhelm
