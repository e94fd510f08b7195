/*
 * Sets up a separate output copy of the input table, either from a prompt (ChooseOutputFile) or
 * from a form field (KeepBackExit). Both read a bare name against the working directory and add
 * .DBF when the name has no extension. They refuse any name that resolves to the input table or to
 * its memo file in either dialect. An existing file is replaced only after confirmation and a
 * successful delete, and the drive's free bytes must be at least the input's size. Only then do
 * they record outputPath, set OutputCopy and call OpenDataFile. The prompt asks again after a
 * refusal; the field instead answers -1 so the form keeps it active.
 */
#include "app/output_file.h"

#include <cctype>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "dos/dos_path.h"
#include "ui/message_numbers.h"
#include "dbf/memo_header.h"

namespace vornhelm {

namespace {

// The longest answer the input line accepts.
constexpr int kOutputLineLength = 82;
constexpr std::string_view kNotEnoughSpace = "Not enough free space on disk, operation aborted";

// The working directory is joined without a separator, so it must already end in one, as in "C:\"
// + "CUST.DBF".
std::string InputPath(const Program& p) { return p.shell.workingDirectory + p.shell.inputFileName; }

// The size of the input file as its directory entry gives it (0 when it
// cannot be found; opening it then says so).
uint32_t InputFileSize(Program& p) {
  FindState find;
  FoundFile found;
  if (p.dos.FindFirst(InputPath(p), find, found) != kDosOk) return 0;
  return found.size;
}

bool FileExists(Program& p, const std::string& path) {
  FindState find;
  FoundFile found;
  return p.dos.FindFirst(path, find, found) == kDosOk;
}

// Upper-cased drive letter, or 0 when the name has no drive, which FreeBytes reads as the shell's
// current drive.
char DriveOf(const PathParts& parts) {
  return parts.drive.empty() ? 0
                             : static_cast<char>(std::toupper(static_cast<unsigned char>(parts.drive[0])));
}

}  // namespace

uint32_t FreeBytes(Program& p, char drive) {
  DiskFree free;
  // A failed query counts as 0 free bytes, which fails the test for any non-empty input.
  if (p.dos.FreeSpace(drive ? drive : p.shell.currentDrive, free) != kDosOk) return 0;
  // Counted in 32 bits, as the test always has.
  return free.freeClusters * free.bytesPerSector * free.sectorsPerCluster;
}

// Both memo names are checked whether or not such a file exists, so CUST.FPT is refused even when
// only CUST.DBT is present.
bool NamesInputFile(Program& p, const std::string& path) {
  // The input's memo file is as much the input: a copy written there would
  // replace the memos.
  for (const MemoDialect dialect : {MemoDialect::kDbase3, MemoDialect::kFoxPro})
    if (p.dos.SameFile(path, MemoPathFor(p.shell.workingDirectory, p.shell.inputFileName, dialect))) return true;
  // SameFile catches spellings such as C:\SUB\..\CUST.DBF that the plain name comparison before it
  // misses.
  return p.dos.SameFile(path, InputPath(p));
}

int ChooseOutputFile(Program& p, int promptMessage) {
  // Pushed first, so every return below pops it again.
  p.ui.PushHelp(kHelpOutputFile);
  // "none" is the name held while no input file is chosen. This case answers 0 rather than the
  // cancel code.
  if (p.shell.inputFileName == "none") {
    p.ui.MessageBox("ERROR: No input file selected.");
    p.ui.PopHelp();
    return 0;
  }
  std::string path;
  char drive = 0;
  for (;;) {
    std::string answer;
    // An empty answer counts the same as Escape.
    if (p.ui.InputLine(promptMessage, answer, kOutputLineLength, kEditSpaceToUnderscore) ==
            kInputEscaped ||
        answer.empty()) {
      p.ui.PopHelp();
      return kInputEscaped;
    }
    // Upper-cased before any test, so "copy" is stored as C:\COPY.DBF.
    answer = ToUpper(answer);
    const PathParts parts = SplitPath(answer);
    drive = DriveOf(parts);
    const bool bare = parts.drive.empty() && parts.directory.empty();
    // Catches the input's own bare name in any case. "CUST" without an extension passes here and
    // is caught after .DBF is added.
    if (bare && EqualsNoCase(answer, p.shell.inputFileName)) {
      p.ui.MessageBox("Output file cannot be the same as input file.");
      continue;
    }
    path = bare ? p.shell.workingDirectory + answer : answer;
    if (parts.extension.empty()) path += ".DBF";
    // Another spelling of the input file (a path, "..", a link) would be
    // emptied by creating the output file.
    if (NamesInputFile(p, path)) {
      p.ui.MessageBox("Output file cannot be the same as input file.");
      continue;
    }
    if (FileExists(p, path)) {
      // Declining goes back to the prompt rather than ending the choice.
      if (p.ui.Confirm(msg::kOverwriteQuestion, kCentred, kCentred, 0) != kConfirmYes) continue;
      if (p.dos.Delete(path) != kDosOk) {
        p.ui.MessageBox("ERROR: Cannot delete the existing output file.");
        continue;
      }
    }
    break;
  }
  // Equal sizes pass: 4096 free bytes accept a 4096-byte input, 2048 refuse it. Any existing file
  // was already deleted by this point.
  if (FreeBytes(p, drive) < InputFileSize(p)) {
    p.ui.MessageBox(kNotEnoughSpace);
    p.ui.PopHelp();
    return kInputEscaped;
  }
  // outputPath and OutputCopy are set before OpenDataFile, which then opens the input together
  // with the new copy.
  p.shell.outputPath = path;
  p.SetState(OutputCopy);
  OpenDataFile(p);
  p.ui.RefreshInformationPanel();
  p.ui.PopHelp();
  return 0;
}

int KeepBackExit(Program& p, std::string_view typed, bool* chosen) {
  // Cleared first, so every early return reports no copy set up.
  if (chosen) *chosen = false;
  // An empty field means no output file is wanted, so it is accepted without a message.
  if (typed.empty()) return 1;  // nothing typed: no output file wanted
  if (p.shell.inputFileName == "none") {
    p.ui.MessageBox("No input file selected.");
    return 1;
  }
  // Unlike the prompt, the typed case is kept: "copy" becomes C:\copy.DBF.
  const std::string text(typed);
  const PathParts parts = SplitPath(text);
  const bool bare = parts.drive.empty() && parts.directory.empty();
  if (bare && EqualsNoCase(text, p.shell.inputFileName)) {
    p.ui.MessageBox("ERROR: Output file cannot be the same as input file.");
    return -1;
  }
  std::string path = bare ? p.shell.workingDirectory + text : text;
  // As at the prompt: a name without extension is a table's name.
  if (parts.extension.empty()) path += ".DBF";
  if (NamesInputFile(p, path)) {
    p.ui.MessageBox("ERROR: Output file cannot be the same as input file.");
    return -1;
  }
  // Tested before the data file is closed, so a refusal for space leaves the input open.
  if (FreeBytes(p, DriveOf(parts)) < InputFileSize(p)) {
    p.ui.MessageBox(kNotEnoughSpace);
    return 1;
  }
  // Closed before the existence check. A declined overwrite or a failed delete therefore returns
  // with the input file still closed.
  CloseDataFile(p);
  if (FileExists(p, path)) {
    if (p.ui.Confirm(msg::kOverwriteQuestion, kCentred, kCentred, 0) != kConfirmYes) return 1;
    if (p.dos.Delete(path) != kDosOk) {
      p.ui.MessageBox("ERROR: Cannot delete the existing output file.");
      return 1;
    }
  }
  p.shell.outputPath = path;
  p.SetState(OutputCopy);
  // Set before OpenDataFile, so it is true whether or not the files then open.
  if (chosen) *chosen = true;
  OpenDataFile(p);
  return 1;
}

}  // namespace vornhelm
