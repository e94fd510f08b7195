/*
 * Turns the header version entries into a pick list of their message texts and maps the chosen row
 * back to an entry. ChooseVersion then applies that entry to the program.
 */
#include "screens/version_list.h"

#include <string>
#include <vector>

#include "program/program.h"
#include "repair/header_versions.h"
#include "ui/kit.h"

namespace vornhelm {

const VersionEntry* RunVersionList(Program& p, bool withDbase2, int initialMessage) {
  Kit* kit = p.ui.ScreenKit();
  if (!kit) return nullptr;
  const std::vector<VersionEntry> entries = VersionEntries(withDbase2);
  std::vector<std::string> shown;
  PickListSpec spec;
  for (size_t i = 0; i < entries.size(); ++i) {
    shown.push_back(kit->AppMessage(entries[i].message));
    // When no entry carries initialMessage, spec.initial keeps its default.
    if (entries[i].message == initialMessage) spec.initial = static_cast<int>(i);
  }
  spec.width = kVersionListWidth;
  spec.height = static_cast<int>(entries.size()) + 2;  // every entry in view, inside the border
  const int chosen = RunPickList(*kit, shown, spec);
  if (chosen < 0) return nullptr;
  std::vector<std::string> texts;
  // The chosen text is matched against every entry of kVersionEntries, not only the listed ones.
  // When no text matches, the entry is found by the message of the chosen row instead.
  for (const VersionEntry& e : kVersionEntries) texts.push_back(kit->AppMessage(e.message));
  const VersionEntry* entry = EntryForText(shown[static_cast<size_t>(chosen)], texts);
  return entry ? entry : EntryByMessage(entries[static_cast<size_t>(chosen)].message);
}

int ChooseVersion(Program& p) {
  // The second argument is false whenever HeaderBuildMode is set.
  const VersionEntry* entry = RunVersionList(p, !p.State(HeaderBuildMode), 0);
  if (!entry) return kInputEscaped;
  ApplyVersionEntry(p, *entry);
  return 0;
}

}  // namespace vornhelm
