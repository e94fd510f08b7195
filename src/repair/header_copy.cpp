// Writing a copy of the working header to a new file (item 2 of the header
// editor's menu): the header alone, with a record count of 0.
#include "repair/header_copy.h"

#include <string>

#include "dbf/data_file_access.h"
#include "dos/dos_path.h"
#include "program/program.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

constexpr int kCopyNameLength = 82;

bool HasDirectory(const std::string& name) { return name.find_first_of(":\\/") != std::string::npos; }

// The target path, or empty when the user gave up.
std::string AskTarget(Program& p) {
  for (;;) {
    std::string name;
    if (p.ui.InputLine(msg::kHeaderCopyName, name, kCopyNameLength, kEditUpperCase | kEditFileNameChars) != 0 ||
        name.empty())
      return {};
    std::string path = name;
    if (!HasDirectory(name)) {
      if (EqualsNoCase(name, p.shell.inputFileName)) {
        p.ui.MessageBox("Output file cannot be the same as input file.");
        continue;
      }
      path = p.shell.workingDirectory + name;
    }
    FindState find;
    FoundFile found;
    if (p.dos.FindFirst(path, find, found) == kDosOk) {
      if (p.ui.Confirm(msg::kOverwriteQuestion, kCentred, kCentred, 0) != kConfirmYes) continue;
      (void)p.dos.Delete(path);  // the create that follows replaces it, or says it cannot
    }
    return path;
  }
}

bool EnoughRoom(Program& p, const std::string& path) {
  DiskFree free;
  const ParsedPath parsed = ParseDosPath(path);
  if (p.dos.FreeSpace(parsed.drive, free) != kDosOk) return true;
  const uint64_t room = uint64_t{free.sectorsPerCluster} * free.bytesPerSector * free.freeClusters;
  return room >= p.file.workingHeader.headerLength;
}

}  // namespace

void WriteHeaderCopy(Program& p) {
  p.ui.PushHelp(kHelpHeaderCopy);
  const std::string path = AskTarget(p);
  if (path.empty()) {
    p.ui.PopHelp();
    return;
  }
  if (!EnoughRoom(p, path)) {
    p.ui.MessageBox("Not enough free space on disk, operation aborted");
    p.ui.PopHelp();
    return;
  }
  DosHandle handle = 0;
  if (p.dos.Create(path, handle) != kDosOk) {
    p.ui.MessageBox("Output header file open error.");
    p.ui.PopHelp();
    return;
  }
  DbfHeader& h = p.file.workingHeader;
  const uint32_t count = h.recordCount;
  // The copy must not swallow changes still owed to the working file.
  const bool dirty = p.State(HeaderDirty);
  h.recordCount = 0;
  p.SetState(HeaderDirty);
  int written = WriteHeader(p, handle, true);
  if (p.dos.Close(handle) != kDosOk && written == 0) {
    p.ui.MessageBoxApp(msg::kWriteFailed);
    written = 1;
  }
  h.recordCount = count;
  if (dirty) p.SetState(HeaderDirty);
  else p.ClearState(HeaderDirty);
  if (written == 0) p.ui.MessageBox("Header written to new file sucessfully.");
  p.ui.PopHelp();
}

}  // namespace vornhelm
