/*
 * Checks xBASE tables named on the command line and prints one verdict per file plus one summary,
 * opening every file read-only. CheckMode skips the leading switches, prints the banner and either
 * the usage or the echoed options, then expands each later non-switch argument with
 * FindFirst/FindNext and hands every match to CheckOneFile. CheckOneFile publishes the file's
 * directory, name, size and handle in Program, runs LoadHeader in check mode and then the record
 * pass, and always calls CloseCheckedFile so the next table starts with no handles or memo state
 * left over. The record buffers are allocated once, at the first match, and reused for every later
 * file.
 */
#include "app/check_mode.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "app/ambiguous_name.h"
#include "app/check_json.h"
#include "app/headless_diagnosis.h"
#include "app/record_pass.h"
#include "app/switches.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "dos/dos_path.h"

namespace vornhelm {

namespace {

// Byte size of the memo buffer, assigned together with the record buffers when the first file is
// found.
constexpr uint32_t kCheckMemoBufferSize = 2048;

struct OptionLine {
  char letter;
  const char* text;
};
// Echo text per upper-cased switch letter; a letter with no entry prints nothing, and a switch
// given twice prints its line twice.
constexpr OptionLine kOptionLines[] = {
    {'4', "   DBASE-IV extensions.\n"},
    {'A', "   All characters (except nulls) passed in character fields.\n"},
    {'C', "   CLIPPER extensions.\n"},
    {'E', "   All graphics characters passed in character fields.\n"},
    {'F', "   French Character set.\n"},
    {'G', "   German Character set.\n"},
    {'I', "   Special I-Version Character set.\n"},
    {'K', "   Allow asterisk in numeric field.\n"},
    {'P', "   FOXPRO extensions.\n"},
    {'S', "   Spanish Character set.\n"},
    {'T', "   TRO version graphics.\n"},
    {'U', "   Portugese Character set.\n"},
};

void PrintStart(Dos& dos) {
  dos.ConsoleWrite("\n");
  dos.ConsoleWrite(" VORNHELM check mode initiated\n");
  dos.ConsoleWrite(" VORNHELM xBASE table rescue. Free software; it comes with no warranty.\n");
  dos.ConsoleWrite("\n");
}

void PrintUsage(Dos& dos) {
  dos.ConsoleWrite(" No Files specified!  Usage:  vornhelm -d <filename.ext>\n");
  dos.ConsoleWrite(" Where <filename.ext> is a file or wildcard file specification for the DBF \n");
  dos.ConsoleWrite(" file(s) to be checked. The path to the file may be specified. \n");
  dos.ConsoleWrite("\n");
}

// The header line appears whenever any flag besides check mode is set, even one with no echo line
// such as brief. Only the character after the switch sign is read, so "-gx" counts as G. The walk
// stops at the first non-switch, so switches placed after a file name are not echoed.
void PrintOptions(Program& p, const std::vector<std::string>& arguments) {
  if (p.OptionFlags != kOptCheckMode) p.dos.ConsoleWrite(" Options specified are: \n");
  for (const std::string& argument : arguments) {
    if (!IsSwitch(argument)) break;
    if (argument.size() < 2) continue;
    // The unsigned char cast keeps toupper defined for bytes above 127.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[1])));
    for (const OptionLine& line : kOptionLines)
      if (line.letter == letter) p.dos.ConsoleWrite(line.text);
  }
}

void PrintSummary(Dos& dos, bool errorSeen) {
  dos.ConsoleWrite("\n");
  if (errorSeen) {
    dos.ConsoleWrite(" WARNING !!!\n");
    // BEL control character: rings the console bell.
    dos.ConsoleWrite("\x07");
    dos.ConsoleWrite(" Errors have been detected in one or more DBF datafiles. \n");
    dos.ConsoleWrite(" Use VORNHELM to repair before using or backing up. \n");
  } else {
    dos.ConsoleWrite(" No errors have been detected in specified datafile(s). \n");
  }
}

// Resets what one table left behind before the next is tested.
void CloseCheckedFile(Program& p) {
  // Check mode only reads: a failed close loses nothing.
  (void)p.dos.Close(p.file.inputHandle);
  // Zeroing the handle lets the memo close below, and the next file's open, start from a known
  // state.
  p.file.inputHandle = 0;
  if (p.memo.handle > 0) (void)p.dos.Close(p.memo.handle);
  p.memo.handle = 0;
  // The memo file belongs to this table only.
  p.ClearState(MemoOpen);
}

// kStopRun makes CheckMode return 0 at once, with no summary; kUnreadable is produced only when
// the caller passes goOn.
enum class FileOutcome { kClean, kDamaged, kStopRun, kUnreadable };

// `goOn`: a file that cannot be opened is named with the reason and the run
// goes on (--exit-status), rather than ending the run.
FileOutcome CheckOneFile(Program& p, const std::string& directory, const FoundFile& found,
                         RecordPassBuffers& buffers, bool goOn) {
  const bool brief = p.Option(kOptBrief);
  const std::string fullPath = directory + found.name;
  // The calls below receive only p, so the current file's directory, name and size must be in
  // Program before LoadHeader runs.
  p.shell.workingDirectory = directory;
  p.shell.inputFileName = found.name;
  p.file.fileSize = found.size;
  if (!brief) p.dos.ConsoleWrite("checking " + fullPath + "  \n");
  DosHandle handle = 0;
  const int opened = p.dos.Open(fullPath, OpenMode::kRead, handle);
  // With goOn this test comes first, so an oversized file is also reported as unreadable rather
  // than damaged.
  if (opened != kDosOk && goOn) {
    p.dos.ConsoleWrite(" File cannot be read: " + OpenFailureReason(opened) + " \n");
    return FileOutcome::kUnreadable;
  }
  // Without goOn an oversized file counts as damaged, and the run continues with the next match.
  if (opened == kDosFileTooLarge) {
    // Only a host file can be this large; say so and go on with the next.
    p.dos.ConsoleWrite(" File is larger than 4 GB and cannot be checked. \n");
    return FileOutcome::kDamaged;
  }
  // Without goOn any other open failure ends the whole run, skipping the summary.
  if (opened != kDosOk) {
    p.dos.ConsoleWrite(" File not found or not in specified directory. \n");
    return FileOutcome::kStopRun;
  }
  p.file.inputHandle = handle;
  // One read-only handle serves as both input and work handle, so nothing the checks do can write
  // to the file.
  p.file.workHandle = handle;
  // Cleared per file so findings from the previous table do not carry over.
  p.DamageFlags = 0;
  const int headerDamage = LoadHeader(p, LoadMode::kCheck);
  FileOutcome outcome = FileOutcome::kClean;
  // Header damage skips the record pass. The header verdict ends in " \n" and the record verdict
  // in "\n"; the tests use that difference to tell which check failed.
  if (headerDamage != 0) {
    p.dos.ConsoleWrite(brief ? "File: " + fullPath + "  Error(s) in file \n" : " Error(s) in file \n");
    outcome = FileOutcome::kDamaged;
  } else if (CheckModeRecordPass(p, buffers) != 0) {
    p.dos.ConsoleWrite(brief ? "File: " + fullPath + "  Error(s) in file \n" : " Error(s) in file\n");
    outcome = FileOutcome::kDamaged;
  } else if (!brief) {
    p.dos.ConsoleWrite(" No errors detected\n");
  }
  // Reached on every path after a successful open, whatever the verdict.
  CloseCheckedFile(p);
  return outcome;
}

}  // namespace

int CheckMode(Program& p, const std::vector<std::string>& arguments, const CheckModeExtras& extras) {
  // JSON output is produced elsewhere, before any console text is written.
  if (extras.json) return CheckModeJson(p, arguments, extras);
  Dos& dos = p.dos;
  PrintStart(dos);
  size_t first = 0;
  while (first < arguments.size() && IsSwitch(arguments[first])) ++first;
  // Only switches were given, e.g. "-d -b": usage, and 2 only when an exit status was requested.
  if (first == arguments.size()) {
    PrintUsage(dos);
    return extras.exitStatus ? 2 : 0;
  }
  PrintOptions(p, arguments);

  // A Unix shell expands wildcards itself, so every further argument that is
  // not a switch is one more file name or pattern.
  std::unique_ptr<RecordPassBuffers> buffers;
  bool anyChecked = false;
  bool errorSeen = false;
  bool damaged = false, unreadable = false;
  for (size_t i = first; i < arguments.size(); ++i) {
    const std::string& spec = arguments[i];
    // The argument at first is known not to be a switch; later switches were already read, so they
    // are skipped rather than looked up as files.
    if (i > first && IsSwitch(spec)) continue;
    const PathParts parts = SplitPath(spec);
    const std::string directory = parts.drive + parts.directory;
    FindState find;
    FoundFile found;
    // Without this, a critical error left by an earlier spec would turn a plain miss into "cannot
    // be read".
    dos.ClearCriticalError();
    const int looked = dos.FindFirst(spec, find, found);
    if (looked == kDosAmbiguousName) {
      // Checking either could pass the other off as checked.
      const std::string text = AmbiguousNameText(spec, find);
      if (extras.error) extras.error("vornhelm: " + text);
      dos.ConsoleWrite(" " + text + " \n");
      // A lookup failure sets unreadable but not errorSeen: the summary speaks only of files that
      // were actually opened.
      unreadable = true;
      continue;
    }
    if (looked != kDosOk) {
      // A disk that fails while the name is looked up is not a missing file.
      if (dos.CriticalError()) {
        dos.ConsoleWrite(" The volume holding " + spec + " cannot be read. \n");
        unreadable = true;
        continue;
      }
      if (extras.error) extras.error("vornhelm: " + spec + ": no such file");
      unreadable = true;
      // A name was given: the usage would only stand between the verdicts.
      dos.ConsoleWrite(" File not found !! \n");
      dos.ConsoleWrite("\n");
      continue;
    }
    // Allocated only once something matched, so a run where nothing matches allocates nothing.
    if (!buffers) {
      buffers = std::make_unique<RecordPassBuffers>();
      p.memo.buffer.assign(kCheckMemoBufferSize, 0);
    }
    // FindFirst already supplied the first match, hence do-while.
    do {
      anyChecked = true;
      const FileOutcome outcome = CheckOneFile(p, directory, found, *buffers, extras.exitStatus);
      // Only reachable without exitStatus, so returning 0 loses no exit code.
      if (outcome == FileOutcome::kStopRun) return 0;
      if (outcome == FileOutcome::kDamaged || outcome == FileOutcome::kUnreadable) errorSeen = true;
      damaged |= outcome == FileOutcome::kDamaged;
      unreadable |= outcome == FileOutcome::kUnreadable;
    } while (dos.FindNext(find, found) == kDosOk);
  }
  // No match at all prints no summary.
  if (anyChecked) PrintSummary(dos, errorSeen);
  if (!extras.exitStatus) return 0;
  // An unreadable file outranks damage: one damaged table plus one missing name exits 2.
  return unreadable ? 2 : damaged ? 1 : 0;
}

}  // namespace vornhelm
