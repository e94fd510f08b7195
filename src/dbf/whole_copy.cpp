#include "dbf/whole_copy.h"

#include <cstdio>

#include "dos/dos_path.h"

namespace vornhelm {

namespace {

constexpr int kMaxStems = 99999;

}  // namespace

std::string FreeTemporaryStem(Dos& dos, const std::string& directory, std::initializer_list<std::string> extensions) {
  // An 8.3 name, so that a FAT volume takes it too.
  for (int n = 1; n <= kMaxStems; ++n) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "~VH%05d", n);
    bool free = true;
    for (const std::string& extension : extensions) {
      FindState find;
      FoundFile found;
      if (dos.FindFirst(directory + stem + extension, find, found) == kDosOk) free = false;
    }
    if (free) return stem;
  }
  return {};
}

std::string TemporaryBeside(Dos& dos, const std::string& target) {
  const PathParts parts = SplitPath(target);
  const std::string stem = FreeTemporaryStem(dos, parts.drive + parts.directory, {parts.extension});
  return stem.empty() ? stem : parts.drive + parts.directory + stem + parts.extension;
}

int PublishCopy(Dos& dos, DosHandle handle, const std::string& temporary, const std::string& target) {
  int r = dos.Commit(handle);
  const int closed = dos.Close(handle);
  if (r == kDosOk) r = closed;
  if (r == kDosOk) r = dos.Rename(temporary, target);
  if (r != kDosOk && dos.Delete(temporary) != kDosOk) {
    // The temporary name is all that is left behind; the target is untouched.
  }
  return r;
}

}  // namespace vornhelm
