#pragma once
// The DOS services the program calls. Every file and disk operation of the
// program goes through this interface; the drive table (dos/drive_table.h)
// implements it over host directories and FAT volumes, and tests wrap it to
// inject faults (dos/faulty_dos.h).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornhelm {

// DOS error codes, as the DOS services return them (0 = success).
enum DosError : int {
  kDosOk = 0,
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosInvalidDrive = 15,
  kDosNotSameDevice = 17,
  kDosNoMoreFiles = 18,
  kDosWriteProtect = 19,
  kDosNotReady = 21,
  kDosSectorNotFound = 27,
  kDosWriteFault = 29,
  kDosReadFault = 30,
  kDosGeneralFailure = 31,
  kDosFileExists = 80,
  // Not a DOS code: a host file larger than a 32-bit size can describe.
  kDosFileTooLarge = 0x100,
  // Not a DOS code: a name that no file has exactly but several have when
  // case is ignored (host drives); which one was meant cannot be known.
  kDosAmbiguousName = 0x101,
  // The name is a directory, or a device, pipe or socket: never a table.
  kDosIsDirectory = 0x102,
  kDosNotRegularFile = 0x103,
};

// DOS file attribute bits of a directory entry.
enum DosAttribute : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// One directory entry as find first/next reports it.
struct FoundFile {
  std::string name;        // as stored (8.3 on FAT volumes, any length on host drives)
  uint32_t size = 0;
  uint16_t date = 0;       // DOS date stamp: day bits 0-4, month 5-8, year-1980 9-15
  uint16_t time = 0;       // DOS time stamp
  uint8_t attributes = 0;
};

// State of a find first/next walk; opaque to callers.
struct FindState {
  std::vector<FoundFile> matches;
  size_t next = 0;
};

struct DiskFree {
  uint32_t freeClusters = 0;
  uint32_t totalClusters = 0;
  uint32_t bytesPerSector = 0;
  uint32_t sectorsPerCluster = 0;
};

enum class OpenMode { kRead, kReadWrite };
enum class SeekFrom { kStart, kCurrent, kEnd };

using DosHandle = int;  // 0 means "no file"; real handles start at 5, as on DOS

class FileMapping;

class Dos {
 public:
  virtual ~Dos() = default;

  // Drives and directories. Drive letters are upper case 'A'..'Z'.
  [[nodiscard]] virtual char CurrentDrive() = 0;
  [[nodiscard]] virtual int SetCurrentDrive(char drive) = 0;
  // The current directory of `drive` without drive and leading backslash
  // ("DATA\SUB"; empty for the root), as DOS function 0x47 gives it.
  [[nodiscard]] virtual int CurrentDirectory(char drive, std::string& directory) = 0;
  [[nodiscard]] virtual int ChangeDirectory(std::string_view path) = 0;

  // Find first/next over normal files (no hidden, system, volume or
  // directory entries) matching a DOS path whose last part may hold * and ?.
  // A last part without wildcards names one file: the entry spelt exactly
  // so wins; without one, a name that several entries match only by case
  // fails with kDosAmbiguousName and leaves them in `state.matches`.
  [[nodiscard]]
  virtual int FindFirst(std::string_view pattern, FindState& state, FoundFile& found) = 0;
  [[nodiscard]] virtual int FindNext(FindState& state, FoundFile& found) = 0;

  // Files, by handle.
  [[nodiscard]] virtual int Open(std::string_view path, OpenMode mode, DosHandle& handle) = 0;
  [[nodiscard]] virtual int Create(std::string_view path, DosHandle& handle) = 0;
  [[nodiscard]] virtual int Read(DosHandle handle, std::span<uint8_t> buffer, uint32_t& count) = 0;
  // Writing 0 bytes cuts the file at the current position, as on DOS.
  [[nodiscard]]
  virtual int Write(DosHandle handle, std::span<const uint8_t> buffer, uint32_t& count) = 0;
  [[nodiscard]]
  virtual int Seek(DosHandle handle, int64_t offset, SeekFrom from, uint32_t& position) = 0;
  [[nodiscard]] virtual int Close(DosHandle handle) = 0;
  [[nodiscard]] virtual int Delete(std::string_view path) = 0;
  // Gives file `from` the name `to` in the same directory; a file already
  // named `to` is replaced, so that a reader sees the old file or the new,
  // never neither.
  [[nodiscard]] virtual int Rename(std::string_view from, std::string_view to) = 0;
  // DOS's make-directory: its parent must exist; kDosFileExists when the
  // name is taken. A backend that cannot make one refuses.
  [[nodiscard]] virtual int MakeDirectory(std::string_view /*path*/) { return kDosAccessDenied; }
  // Makes sure every byte written through `handle` has reached the disk
  // (DOS's commit file).
  [[nodiscard]] virtual int Commit(DosHandle handle) = 0;
  // True when both paths name one and the same file, whatever their
  // spelling: case, "." and "..", and on host drives links and a second
  // drive letter mapped onto the same host file. False when either path
  // cannot be resolved. Neither file needs to exist.
  [[nodiscard]] virtual bool SameFile(std::string_view a, std::string_view b) = 0;
  // Bytes [offset, offset + length) of an open file, read in place where the
  // drive can map them (read them through RunOverMappedBytes); clamped to
  // the file's size. kDosInvalidFunction when they must be read instead.
  [[nodiscard]] virtual int MapForRead(DosHandle /*handle*/, uint32_t /*offset*/, uint32_t /*length*/,
                                       std::unique_ptr<FileMapping>& /*out*/) {
    return kDosInvalidFunction;
  }
  // The DOS date and time stamp of an open file.
  [[nodiscard]] virtual int FileDate(DosHandle handle, uint16_t& date, uint16_t& time) = 0;

  // Free space of a drive (0 = current drive, else 'A'..'Z').
  [[nodiscard]] virtual int FreeSpace(char drive, DiskFree& free) = 0;

  // Absolute sector access (interrupts 0x25/0x26). The classic form takes a
  // 16-bit start sector; the extended form (request packet) a 32-bit one.
  [[nodiscard]]
  virtual int AbsoluteRead(char drive, uint32_t sector, uint16_t count, std::span<uint8_t> buffer,
                           bool extended) = 0;
  [[nodiscard]] virtual int AbsoluteWrite(char drive, uint32_t sector, uint16_t count,
                            std::span<const uint8_t> buffer, bool extended) = 0;
  // IOCTL 0x4409: true when the drive is remote (no absolute access).
  [[nodiscard]] virtual bool IsRemote(char drive) = 0;
  // DOS function 0x0D: nothing may be held back after this.
  virtual void DiskReset() = 0;

  // The critical-error indicator: set when the host or the volume failed a
  // call with a hardware-like error (I/O error, sector beyond the end).
  [[nodiscard]] virtual bool CriticalError() = 0;
  virtual void ClearCriticalError() = 0;

  // Console: text to standard output, one key without echo, and whether
  // keys come from a person at a terminal (not a pipe or a file).
  virtual void ConsoleWrite(std::string_view text) = 0;
  virtual int ConsoleKey() = 0;
  [[nodiscard]] virtual bool ConsoleIsTerminal() = 0;
};

}  // namespace vornhelm
