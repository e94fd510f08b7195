#include "app/check_mode.h"

#include <algorithm>
#include <cstring>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "app/switches.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "dos/dos_path.h"

namespace vornhelm {

namespace {

constexpr size_t kReadChunk = 1u << 20;
constexpr uint32_t kCheckMemoBufferSize = 2048;

struct OptionLine {
  char letter;
  const char* text;
};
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

void PrintOptions(Program& p, const std::vector<std::string>& arguments) {
  if (p.OptionFlags != kOptCheckMode) p.dos.ConsoleWrite(" Options specified are: \n");
  for (const std::string& argument : arguments) {
    if (!IsSwitch(argument)) break;
    if (argument.size() < 2) continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[1])));
    for (const OptionLine& line : kOptionLines)
      if (line.letter == letter) p.dos.ConsoleWrite(line.text);
  }
}

void PrintSummary(Dos& dos, bool errorSeen) {
  dos.ConsoleWrite("\n");
  if (errorSeen) {
    dos.ConsoleWrite(" WARNING !!!\n");
    dos.ConsoleWrite("\x07");
    dos.ConsoleWrite(" Errors have been detected in one or more DBF datafiles. \n");
    dos.ConsoleWrite(" Use VORNHELM to repair before using or backing up. \n");
  } else {
    dos.ConsoleWrite(" No errors have been detected in specified datafile(s). \n");
  }
}

// Resets what one table left behind before the next is tested.
void CloseCheckedFile(Program& p) {
  p.dos.Close(p.file.inputHandle);
  p.file.inputHandle = 0;
  if (p.memo.handle > 0) p.dos.Close(p.memo.handle);
  p.memo.handle = 0;
  // The memo file belongs to this table only.
  p.ClearState(MemoOpen);
}

enum class FileOutcome { kClean, kDamaged, kStopRun };

FileOutcome CheckOneFile(Program& p, const std::string& directory, const FoundFile& found,
                         std::vector<uint8_t>& buffer) {
  const bool brief = p.Option(kOptBrief);
  const std::string fullPath = directory + found.name;
  p.shell.workingDirectory = directory;
  p.shell.inputFileName = found.name;
  p.file.fileSize = found.size;
  if (!brief) p.dos.ConsoleWrite("checking " + fullPath + "  \n");
  DosHandle handle = 0;
  const int opened = p.dos.Open(fullPath, OpenMode::kRead, handle);
  if (opened == kDosFileTooLarge) {
    // Only a host file can be this large; say so and go on with the next.
    p.dos.ConsoleWrite(" File is larger than 4 GB and cannot be checked. \n");
    return FileOutcome::kDamaged;
  }
  if (opened != kDosOk) {
    p.dos.ConsoleWrite(" File not found or not in specified directory. \n");
    return FileOutcome::kStopRun;
  }
  p.file.inputHandle = handle;
  p.file.workHandle = handle;
  p.DamageFlags = 0;
  const int headerDamage = LoadHeader(p, LoadMode::kCheck);
  FileOutcome outcome = FileOutcome::kClean;
  if (headerDamage != 0) {
    p.dos.ConsoleWrite(brief ? "File: " + fullPath + "  Error(s) in file \n" : " Error(s) in file \n");
    outcome = FileOutcome::kDamaged;
  } else if (CheckModeRecordPass(p, buffer) != 0) {
    p.dos.ConsoleWrite(brief ? "File: " + fullPath + "  Error(s) in file \n" : " Error(s) in file\n");
    outcome = FileOutcome::kDamaged;
  } else if (!brief) {
    p.dos.ConsoleWrite(" No errors detected\n");
  }
  CloseCheckedFile(p);
  return outcome;
}

}  // namespace

uint32_t CheckModeRecordPass(Program& p, std::vector<uint8_t>& buffer) {
  if (!p.State(HeaderValid)) return 0;
  p.dos.ClearCriticalError();
  p.DamageFlags &= ~(RecordDamageMask | EofInRecords);
  const DbfHeader& header = p.file.workingHeader;
  const uint32_t count = header.recordCount;
  if (count == 0) return 0;
  const uint32_t length = header.recordLength;
  const DosHandle handle = p.file.inputHandle;
  uint32_t position = 0;
  p.dos.Seek(handle, header.headerLength, SeekFrom::kStart, position);

  // Many records per read; each is tested exactly as if read on its own.
  if (buffer.size() < std::max<size_t>(kReadChunk, 2 * size_t{length} + 1)) buffer.resize(std::max<size_t>(kReadChunk, 2 * size_t{length} + 1));
  const RecordRules& rules = CheckRecordRules(p);
  size_t at = 0, have = 0;
  uint32_t done = 0;
  uint64_t stillNeeded = uint64_t{count} * length + 1;  // the records and the end-of-file mark
  auto refill = [&]() {
    std::memmove(buffer.data(), buffer.data() + at, have - at);
    have -= at;
    at = 0;
    const size_t room = std::min<uint64_t>(buffer.size() - have, stillNeeded);
    uint32_t got = 0;
    if (room > 0 && p.dos.Read(handle, std::span(buffer).subspan(have, room), got) != kDosOk) got = 0;
    have += got;
    stillNeeded -= got;
  };
  while (done < count) {
    if (have - at < length) {
      refill();
      if (have - at < length) {
        p.DamageFlags |= DataAreaShort;
        break;
      }
    }
    const uint8_t* record = buffer.data() + at;
    at += length;
    ++done;
    if (rules.quickUsable && record[0] == ' ' && QuickRecordPass(rules, record)) continue;
    if (const uint32_t damage = CheckRecord(p, record)) return damage;
  }
  if (done == count) {
    if (have == at) refill();
    if (have == at || buffer[at] != kEofMark)
      p.dos.ConsoleWrite("Warning: No DBF end of file marker present in file,");
  }
  if (p.dos.CriticalError()) p.DamageFlags |= DataAreaShort;
  p.dos.Seek(handle, 0, SeekFrom::kStart, position);
  return p.DamageFlags & ~(DeletedSeen | NoMemoFile);
}

int CheckMode(Program& p, const std::vector<std::string>& arguments) {
  Dos& dos = p.dos;
  PrintStart(dos);
  size_t first = 0;
  while (first < arguments.size() && IsSwitch(arguments[first])) ++first;
  if (first == arguments.size()) {
    PrintUsage(dos);
    return 0;
  }
  PrintOptions(p, arguments);

  // A Unix shell expands wildcards itself, so every further argument that is
  // not a switch is one more file name or pattern.
  std::vector<uint8_t> buffer;
  bool buffersReady = false;
  bool anyChecked = false;
  bool errorSeen = false;
  for (size_t i = first; i < arguments.size(); ++i) {
    const std::string& spec = arguments[i];
    if (i > first && IsSwitch(spec)) continue;
    const PathParts parts = SplitPath(spec);
    const std::string directory = parts.drive + parts.directory;
    FindState find;
    FoundFile found;
    dos.ClearCriticalError();
    if (dos.FindFirst(spec, find, found) != kDosOk) {
      // A disk that fails while the name is looked up is not a missing file.
      if (dos.CriticalError()) {
        dos.ConsoleWrite(" The volume holding " + spec + " cannot be read. \n");
        continue;
      }
      dos.ConsoleWrite(" File not found !! \n");
      dos.ConsoleWrite("\n");
      PrintUsage(dos);
      continue;
    }
    if (!buffersReady) {
      buffer.assign(kReadChunk, 0);
      p.memo.buffer.assign(kCheckMemoBufferSize, 0);
      buffersReady = true;
    }
    do {
      anyChecked = true;
      const FileOutcome outcome = CheckOneFile(p, directory, found, buffer);
      if (outcome == FileOutcome::kStopRun) return 0;
      if (outcome == FileOutcome::kDamaged) errorSeen = true;
    } while (dos.FindNext(find, found) == kDosOk);
  }
  if (anyChecked) PrintSummary(dos, errorSeen);
  return 0;
}

}  // namespace vornhelm
