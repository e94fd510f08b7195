/*
 * Implements the DOS interface with two tables. One maps drive letters to a backend and that
 * drive's own current directory; the other maps open handles to a backend file, a file pointer and
 * a write flag. Path calls go through Resolve, which turns a DOS path into the stored names level
 * by level, and then hand that list to the backend. Handle calls pass the pointer to the
 * positional DriveFile calls. Results go through NoteResult, which sets a sticky critical-error
 * flag on hardware-like codes.
 */
#include "dos/drive_table.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/dos_path.h"
#include "dos/host_drive.h"

namespace vornhelm {

namespace {

// Handles start at 5 and each new one takes the lowest free number, so a closed handle's number is
// given to the next open.
constexpr DosHandle kFirstHandle = 5;
// Entries with any of these bits are left out of find first/next; read-only and archive files are
// still found.
constexpr uint8_t kNotNormal = kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory;

// Only these codes set the critical-error flag; not-found, access and name errors leave it as it
// is.
bool IsHardwareError(int result) {
  return result == kDosNotReady || result == kDosSectorNotFound || result == kDosWriteFault ||
         result == kDosReadFault || result == kDosGeneralFailure;
}


}  // namespace

DriveTable::DriveTable() = default;
DriveTable::~DriveTable() {
  // Files still open at the end of the run: no one is left to tell of a failed close.
  for (auto& [handle, open] : files_) (void)open.file->Close();
}

// Maps C to the host root and sets C's directory to the host working directory split at slashes,
// so "/srv/data" gives srv and data. If getcwd fails, C stays at its root.
std::unique_ptr<DriveTable> DriveTable::ForHost() {
  auto table = std::make_unique<DriveTable>();
  table->Map('C', std::make_unique<HostDrive>("/"));
  DrivePath cwd;
  if (char* dir = getcwd(nullptr, 0)) {
    cwd = ParseDosPath(dir).components;
    std::free(dir);
  }
  table->SetDirectory('C', cwd);
  return table;
}

// Mapping a letter again replaces its backend and resets its directory to the root.
void DriveTable::Map(char letter, std::unique_ptr<Drive> drive) {
  drives_[letter] = Mounted{std::move(drive), {}};
}

Drive* DriveTable::DriveFor(char letter) {
  auto it = drives_.find(letter);
  return it == drives_.end() ? nullptr : it->second.drive.get();
}

void DriveTable::SetDirectory(char letter, DrivePath directory) {
  drives_.at(letter).directory = std::move(directory);
}

// With a non-null sink, output is appended to it, keys are taken from `keys` in order, and
// `terminal` is what ConsoleIsTerminal reports. A null sink goes back to the real console.
void DriveTable::CaptureConsole(std::string* sink, std::string keys, bool terminal) {
  consoleTerminal_ = terminal;
  consoleSink_ = sink;
  consoleKeys_ = std::move(keys);
  consoleKeyNext_ = 0;
}

int DriveTable::NoteResult(int result) {
  if (IsHardwareError(result)) criticalError_ = true;
  return result;
}

// Looks up each component on the drive, so the result holds the stored spelling: with C's
// directory at DATA, "..\sales.dbf" becomes the root entry SALES.DBF. ".." stops at the root. A
// missing middle part gives kDosPathNotFound; a missing last part gives kDosFileNotFound, unless
// `lastMayBeNew`, when it is appended as typed.
int DriveTable::Resolve(std::string_view path, bool lastMayBeNew, char& letter,
                        DrivePath& resolved) {
  const ParsedPath parsed = ParseDosPath(path);
  letter = parsed.drive ? parsed.drive : current_;
  auto it = drives_.find(letter);
  if (it == drives_.end()) return kDosInvalidDrive;
  Drive& drive = *it->second.drive;
  resolved = parsed.absolute ? DrivePath{} : it->second.directory;
  FoundFile entry;
  std::vector<FoundFile> matches;
  for (size_t i = 0; i < parsed.components.size(); ++i) {
    const std::string& name = parsed.components[i];
    const bool last = i + 1 == parsed.components.size();
    if (name == ".") continue;
    if (name == "..") {
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    const int r = drive.Lookup(resolved, name, entry, matches);
    if (r == kDosFileNotFound) {
      if (last && lastMayBeNew) {
        resolved.push_back(name);
        return kDosOk;
      }
      return last ? kDosFileNotFound : kDosPathNotFound;
    }
    // An ambiguous name is left for the caller to report and does not set the critical-error flag.
    if (r == kDosAmbiguousName) return r;
    if (r) return NoteResult(r);
    // A part that is not last must be a directory. "FILE.DBF\." fails here, because "." is skipped
    // and FILE.DBF is checked as a middle part.
    if (!last && !(entry.attributes & kAttrDirectory)) return kDosPathNotFound;
    resolved.push_back(entry.name);
  }
  return kDosOk;
}

char DriveTable::CurrentDrive() { return current_; }

int DriveTable::SetCurrentDrive(char drive) {
  if (!drives_.count(drive)) return kDosInvalidDrive;
  current_ = drive;
  return kDosOk;
}

// Drive 0 means the current drive. The names are joined with backslashes, so the root gives an
// empty string.
int DriveTable::CurrentDirectory(char drive, std::string& directory) {
  auto it = drives_.find(drive ? drive : current_);
  if (it == drives_.end()) return kDosInvalidDrive;
  directory.clear();
  for (const std::string& name : it->second.directory) {
    if (!directory.empty()) directory += '\\';
    directory += name;
  }
  return kDosOk;
}

int DriveTable::ChangeDirectory(std::string_view path) {
  char letter = 0;
  DrivePath resolved;
  if (int r = Resolve(path, false, letter, resolved)) return r == kDosFileNotFound ? kDosPathNotFound : r;
  std::vector<FoundFile> entries;
  // The listing proves that the target is a directory, so naming a file fails here. Only that
  // drive's directory changes, never the current drive.
  if (drives_[letter].drive->List(resolved, entries) != kDosOk) return kDosPathNotFound;
  drives_[letter].directory = resolved;
  return kDosOk;
}

int DriveTable::FindFirst(std::string_view pattern, FindState& state, FoundFile& found) {
  // The state is reset first, so a failed call leaves nothing for FindNext to walk.
  state = FindState{};
  // Cuts at the last separator or colon: "C:*.DBF" gives the directory "C:" and the mask "*.DBF".
  // A directory of "" or "C:" becomes "." or "C:.", the drive's current directory. A pattern
  // ending in a separator has no mask and finds nothing.
  const size_t cut = pattern.find_last_of("\\/:");
  const std::string_view directory = cut == std::string_view::npos ? "" : pattern.substr(0, cut + 1);
  const std::string_view mask = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  if (mask.empty()) return kDosNoMoreFiles;
  char letter = 0;
  DrivePath resolved;
  std::string dirPath(directory);
  if (dirPath.empty() || dirPath.back() == ':') dirPath += '.';
  if (int r = Resolve(dirPath, false, letter, resolved)) return r == kDosFileNotFound ? kDosPathNotFound : r;
  Drive& drive = *drives_[letter].drive;
  std::vector<FoundFile> entries;
  if (!HasWildcard(mask)) {
    // A name, not a pattern: the one file it names, if it is a normal one.
    FoundFile entry;
    const int r = drive.Lookup(resolved, mask, entry, entries);
    if (r == kDosAmbiguousName) {
      state.matches = std::move(entries);
      return r;
    }
    if (r == kDosFileNotFound) return kDosNoMoreFiles;
    if (r) return NoteResult(r);
    entries.assign(1, std::move(entry));
  } else if (int r = drive.ListMatching(resolved, mask, entries)) {
    return NoteResult(r);
  }
  // The filter runs on whatever the backend returned, so a looked-up directory or hidden entry is
  // not reported, and each entry is checked against the mask once more.
  for (FoundFile& entry : entries)
    if (!(entry.attributes & kNotNormal) && MatchesDosPattern(mask, entry.name))
      state.matches.push_back(std::move(entry));
  return FindNext(state, found);
}

int DriveTable::FindNext(FindState& state, FoundFile& found) {
  // Copies the next match; once the matches run out, every call returns kDosNoMoreFiles.
  if (state.next >= state.matches.size()) return kDosNoMoreFiles;
  found = state.matches[state.next++];
  return kDosOk;
}

int DriveTable::Open(std::string_view path, OpenMode mode, DosHandle& handle) {
  char letter = 0;
  DrivePath resolved;
  if (int r = Resolve(path, false, letter, resolved)) return r;
  std::unique_ptr<DriveFile> file;
  if (int r = drives_[letter].drive->Open(resolved, mode, file)) return NoteResult(r);
  handle = kFirstHandle;
  while (files_.count(handle)) ++handle;
  files_[handle] = OpenFile{std::move(file), 0, mode == OpenMode::kReadWrite};
  return kDosOk;
}

int DriveTable::Create(std::string_view path, DosHandle& handle) {
  // Create empties an existing file, which may be open under another handle, so reads held back by
  // open files are dropped first.
  ForgetReads();
  char letter = 0;
  DrivePath resolved;
  if (int r = Resolve(path, true, letter, resolved)) return r;
  std::unique_ptr<DriveFile> file;
  if (int r = drives_[letter].drive->Create(resolved, file)) return NoteResult(r);
  handle = kFirstHandle;
  while (files_.count(handle)) ++handle;
  files_[handle] = OpenFile{std::move(file), 0, true};
  return kDosOk;
}

DriveTable::OpenFile* DriveTable::Lookup(DosHandle handle) {
  auto it = files_.find(handle);
  return it == files_.end() ? nullptr : &it->second;
}

int DriveTable::Read(DosHandle handle, std::span<uint8_t> buffer, uint32_t& count) {
  // `count` is 0 on every failure, and the pointer advances only by what was read.
  count = 0;
  OpenFile* open = Lookup(handle);
  if (!open) return kDosInvalidHandle;
  if (int r = open->file->Read(open->position, buffer, count)) return NoteResult(r);
  open->position += count;
  return kDosOk;
}

int DriveTable::Write(DosHandle handle, std::span<const uint8_t> buffer, uint32_t& count) {
  count = 0;
  OpenFile* open = Lookup(handle);
  if (!open) return kDosInvalidHandle;
  if (!open->writable) return kDosAccessDenied;
  ForgetReads();
  // A zero-length write sets the file's size to the current pointer.
  if (buffer.empty()) return NoteResult(open->file->SetSize(open->position));
  // A file cannot grow past what a 32-bit size describes: the rest is not written.
  const uint64_t room = 0xFFFFFFFFull - open->position;
  if (buffer.size() > room) buffer = buffer.first(room);
  if (int r = open->file->Write(open->position, buffer, count)) return NoteResult(r);
  open->position += count;
  return kDosOk;
}

int DriveTable::Seek(DosHandle handle, int64_t offset, SeekFrom from, uint32_t& position) {
  OpenFile* open = Lookup(handle);
  if (!open) return kDosInvalidHandle;
  int64_t base = 0;
  if (from == SeekFrom::kCurrent) base = open->position;
  if (from == SeekFrom::kEnd) base = open->file->Size();
  // Computed in 64 bits so negative offsets work: on a 100-byte file, -10 from the end gives 90. A
  // target below 0 or beyond 32 bits fails and leaves the pointer where it was; a target past the
  // end is allowed.
  const int64_t target = base + offset;
  if (target < 0 || target > 0xFFFFFFFFll) return kDosInvalidFunction;
  open->position = static_cast<uint32_t>(target);
  position = open->position;
  return kDosOk;
}

int DriveTable::Close(DosHandle handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return kDosInvalidHandle;
  // The handle is freed even when the backend's close fails.
  const int result = it->second.file->Close();
  files_.erase(it);
  return NoteResult(result);
}

void DriveTable::ForgetReads() {
  for (auto& [handle, open] : files_) open.file->Forget();
}

int DriveTable::Delete(std::string_view path) {
  ForgetReads();
  char letter = 0;
  DrivePath resolved;
  if (int r = Resolve(path, false, letter, resolved)) return r;
  return NoteResult(drives_[letter].drive->Delete(resolved));
}

int DriveTable::Rename(std::string_view from, std::string_view to) {
  char letterFrom = 0, letterTo = 0;
  DrivePath pathFrom, pathTo;
  if (int r = Resolve(from, false, letterFrom, pathFrom)) return r;
  if (int r = Resolve(to, true, letterTo, pathTo)) return r;
  // DOS renames within one drive; a move between folders is not needed here.
  if (letterFrom != letterTo || pathFrom.size() != pathTo.size() ||
      !std::equal(pathFrom.begin(), pathFrom.end() - 1, pathTo.begin()))
    return kDosNotSameDevice;
  return NoteResult(drives_[letterFrom].drive->Rename(pathFrom, pathTo));
}

int DriveTable::MakeDirectory(std::string_view path) {
  ForgetReads();
  char letter = 0;
  DrivePath resolved;
  const int r = Resolve(path, true, letter, resolved);
  if (r) return r;
  // An existing name resolves too; the backend's CreateDirectory gives the answer for it.
  if (resolved.empty()) return kDosAccessDenied;  // the root
  return NoteResult(drives_[letter].drive->CreateDirectory(resolved));
}

int DriveTable::Commit(DosHandle handle) {
  OpenFile* open = Lookup(handle);
  if (!open) return kDosInvalidHandle;
  return NoteResult(open->file->Flush());
}

bool DriveTable::SameFile(std::string_view a, std::string_view b) {
  char letterA = 0, letterB = 0;
  DrivePath pathA, pathB;
  // Both paths resolve with a possibly new last name, so files that do not exist can still be
  // compared by name.
  if (Resolve(a, true, letterA, pathA) != kDosOk || Resolve(b, true, letterB, pathB) != kDosOk)
    return false;
  uint64_t deviceA = 0, nodeA = 0, deviceB = 0, nodeB = 0;
  // Identities are used only when both backends give one. Otherwise the letters must match and
  // each resolved name must agree without regard to case.
  if (drives_[letterA].drive->FileIdentity(pathA, deviceA, nodeA) &&
      drives_[letterB].drive->FileIdentity(pathB, deviceB, nodeB))
    return deviceA == deviceB && nodeA == nodeB;
  // Without identities: the resolved names, which DOS compares without case.
  if (letterA != letterB || pathA.size() != pathB.size()) return false;
  for (size_t i = 0; i < pathA.size(); ++i)
    if (!EqualsNoCase(pathA[i], pathB[i])) return false;
  return true;
}

int DriveTable::FileDate(DosHandle handle, uint16_t& date, uint16_t& time) {
  OpenFile* open = Lookup(handle);
  if (!open) return kDosInvalidHandle;
  return NoteResult(open->file->Stamp(date, time));
}

int DriveTable::MapForRead(DosHandle handle, uint32_t offset, uint32_t length, std::unique_ptr<FileMapping>& out) {
  OpenFile* open = Lookup(handle);
  if (!open) return kDosInvalidHandle;
  // The result is not noted, so a failed mapping never sets the critical-error flag.
  return open->file->Map(offset, length, out);
}

int DriveTable::FreeSpace(char drive, DiskFree& free) {
  Drive* target = DriveFor(drive ? drive : current_);
  if (!target) return kDosInvalidDrive;
  return NoteResult(target->FreeSpace(free));
}

int DriveTable::SectorAccess(char drive, uint32_t sector, uint16_t count, bool extended,
                             Drive*& target) {
  target = DriveFor(drive);
  if (!target) return kDosInvalidDrive;
  if (target->Remote()) return kDosInvalidFunction;
  // The classic form addresses 16-bit sectors only; DOS refuses it on larger volumes.
  if (!extended && (target->SectorCount() > 0xFFFF || sector > 0xFFFF)) return kDosSectorNotFound;
  // Summed in 64 bits, so a start near 0xFFFFFFFF cannot wrap past the volume's end. Once noted by
  // the caller, kDosSectorNotFound sets the critical-error flag.
  if (uint64_t{sector} + count > target->SectorCount()) return kDosSectorNotFound;
  return kDosOk;
}

int DriveTable::AbsoluteRead(char drive, uint32_t sector, uint16_t count, std::span<uint8_t> buffer,
                             bool extended) {
  Drive* target = nullptr;
  if (int r = SectorAccess(drive, sector, count, extended, target)) return NoteResult(r);
  return NoteResult(target->ReadSectors(sector, count, buffer));
}

int DriveTable::AbsoluteWrite(char drive, uint32_t sector, uint16_t count,
                              std::span<const uint8_t> buffer, bool extended) {
  Drive* target = nullptr;
  if (int r = SectorAccess(drive, sector, count, extended, target)) return NoteResult(r);
  return NoteResult(target->WriteSectors(sector, count, buffer));
}

bool DriveTable::IsRemote(char drive) {
  Drive* target = DriveFor(drive ? drive : current_);
  // An unmapped letter counts as remote, so absolute access is never tried on it.
  return target == nullptr || target->Remote();
}

void DriveTable::DiskReset() {
  for (auto& [letter, mounted] : drives_) mounted.drive->Reset();
}

// The flag stays set through later successful calls until ClearCriticalError.
bool DriveTable::CriticalError() { return criticalError_; }
void DriveTable::ClearCriticalError() { criticalError_ = false; }

void DriveTable::ConsoleWrite(std::string_view text) {
  if (consoleSink_) {
    consoleSink_->append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushed so that a prompt shows before ConsoleKey waits for a key.
  std::fflush(stdout);
}

bool DriveTable::ConsoleIsTerminal() { return consoleSink_ ? consoleTerminal_ : isatty(STDIN_FILENO) != 0; }

int DriveTable::ConsoleKey() {
  if (consoleSink_) {
    // Once the captured keys run out, 0 is returned, the same value as end of input.
    if (consoleKeyNext_ >= consoleKeys_.size()) return 0;
    return static_cast<unsigned char>(consoleKeys_[consoleKeyNext_++]);
  }
  termios saved{};
  const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (tty) {
    termios raw = saved;
    // Turns off line buffering and echo and waits for exactly one byte; the saved settings are
    // restored after the read.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  unsigned char key = 0;
  const ssize_t got = ::read(STDIN_FILENO, &key, 1);
  if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  // End of input or a read error gives 0. Input that is not a terminal is read as it comes.
  return got == 1 ? key : 0;
}

}  // namespace vornhelm
