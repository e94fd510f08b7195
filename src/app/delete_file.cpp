/*
 * Deletes a file the user typed, once they confirm it. A bare name is joined to the working
 * directory. The path must then be found by a DOS find and hold no wildcard, and it must not be
 * the open input file or its output copy. Only then is the question asked, and a failed delete is
 * reported in a message box.
 */
#include "app/delete_file.h"

#include <cstdio>
#include <string>

#include "program/program.h"
#include "dos/dos_path.h"

namespace vornhelm {

namespace {

std::string Format(const char* format, const std::string& path) {
  // The 64 extra bytes hold the fixed text of each message used here, so only the path varies the
  // length.
  std::vector<char> text(path.size() + 64);
  std::snprintf(text.data(), text.size(), format, path.c_str());
  return text.data();
}

}  // namespace

void DeleteFileConfirmed(Program& p, std::string_view typed) {
  if (typed.empty()) return;
  const std::string text(typed);
  const PathParts parts = SplitPath(text);
  // With working directory "C:\", typing "OLD.DBF" gives "C:\OLD.DBF"; a typed drive or directory
  // is used as it stands.
  const std::string path =
      parts.drive.empty() && parts.directory.empty() ? p.shell.workingDirectory + text : text;
  FindState find;
  FoundFile found;
  // The wildcard test comes first, so "*.DBF" is reported as missing rather than deleting whatever
  // the find matches first.
  if (HasWildcard(text) || p.dos.FindFirst(path, find, found) != kDosOk) {
    p.ui.MessageBox(Format("File %s is not in the current directory.", path));
    return;
  }
  // Deleting the file under repair would leave the program working on a
  // file that is gone.
  if (p.State(InputOpen) &&
      (p.dos.SameFile(path, p.shell.workingDirectory + p.shell.inputFileName) ||
       (p.State(OutputCopy) && p.dos.SameFile(path, p.shell.outputPath)))) {
    p.ui.MessageBox(Format("ERROR: %s is open; choose another input file first.", path));
    return;
  }
  p.ui.SetUserMessage(kSlotQuestion, Format(" Confirm to delete %s", path));
  // No and Escape both leave the file in place.
  if (p.ui.Confirm(kSlotQuestion, kCentred, kCentred, 0) != kConfirmYes) return;
  if (p.dos.Delete(path) != kDosOk) p.ui.MessageBox(Format("ERROR: Cannot delete %s.", path));
}

}  // namespace vornhelm
