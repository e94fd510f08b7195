/*
 * Walks the root directory for numbered recovery files, asking DOS for each name in turn, one
 * series after the other.
 */
#include "diagnosis/recovery_files.h"

#include <cstdio>

#include "dos/dos.h"

namespace vornhelm {

namespace {

// Both checkers number their files with four digits.
constexpr int kRecoveryFileLimit = 10000;

// "%4.4d" pads the number to four digits, giving names such as FILE0000.CHK and FSCK0042.REC.
constexpr const char* kSeriesFormats[] = {"FILE%4.4d.CHK", "FSCK%4.4d.REC"};

}  // namespace

void ForEachRecoveryFile(Dos& dos, const std::string& rootPath,
                         const std::function<bool(const std::string& path)>& visit) {
  for (const char* format : kSeriesFormats) {
    for (int n = 0; n < kRecoveryFileLimit; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, format, n);
      const std::string path = rootPath + name;
      FindState find;
      FoundFile found;
      // The first number not found ends that series only; a false from `visit` ends both.
      if (dos.FindFirst(path, find, found) != kDosOk) break;
      if (!visit(path)) return;
    }
  }
}

}  // namespace vornhelm
