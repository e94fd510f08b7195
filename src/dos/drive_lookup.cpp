// The name services every drive has from its directory listing.
#include "dos/dos_path.h"
#include "dos/drive.h"

namespace vornhelm {

// Lists the whole directory and moves out the entries that MatchesDosPattern accepts. They are
// appended to `entries`, which is not cleared first; a failed List returns its code with `entries`
// untouched.
int Drive::ListMatching(const DrivePath& directory, std::string_view mask, std::vector<FoundFile>& entries) {
  std::vector<FoundFile> all;
  if (const int r = List(directory, all)) return r;
  for (FoundFile& entry : all)
    if (MatchesDosPattern(mask, entry.name)) entries.push_back(std::move(entry));
  return kDosOk;
}

int Drive::Lookup(const DrivePath& directory, std::string_view name, FoundFile& found,
                  std::vector<FoundFile>& matches) {
  std::vector<FoundFile> all;
  if (const int r = List(directory, all)) return r;
  return PickEntry(all, name, found, matches);
}

// An exact spelling wins at once, even after case-only matches were collected. With "Sales.dbf"
// and "SALES.DBF" listed, "SALES.DBF" finds the second entry, while "sales.dbf" is ambiguous. The
// chosen entry is moved out of `entries`.
int PickEntry(std::vector<FoundFile>& entries, std::string_view name, FoundFile& found,
              std::vector<FoundFile>& matches) {
  matches.clear();
  for (FoundFile& entry : entries) {
    if (entry.name == name) {
      found = std::move(entry);
      matches.clear();
      return kDosOk;
    }
    if (EqualsNoCase(entry.name, name)) matches.push_back(entry);
  }
  if (matches.empty()) return kDosFileNotFound;
  if (matches.size() > 1) return kDosAmbiguousName;
  found = std::move(matches.front());
  matches.clear();
  return kDosOk;
}

}  // namespace vornhelm
