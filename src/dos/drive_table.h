#pragma once
// The DOS services over a table of drive letters, each mapped to a backend.
// By default C: is the host root "/" and its current directory the process's
// working directory.
#include <map>
#include <memory>

#include "dos/dos.h"
#include "dos/drive.h"

namespace vornhelm {

class DriveTable : public Dos {
 public:
  // An empty table: no drive mapped yet.
  DriveTable();
  ~DriveTable() override;

  // C: = host "/", current drive C:, its current directory the process's.
  static std::unique_ptr<DriveTable> ForHost();

  // Maps `letter` to a backend; its current directory starts at the root.
  void Map(char letter, std::unique_ptr<Drive> drive);
  Drive* DriveFor(char letter);
  // Sets the current directory of a mapped drive without checking it.
  void SetDirectory(char letter, DrivePath directory);

  // Console redirection for tests: output is appended to `sink` instead of
  // going to standard output; keys come from `keys` (0 when it runs out), as
  // from a terminal unless `terminal` is false.
  void CaptureConsole(std::string* sink, std::string keys, bool terminal = true);

  char CurrentDrive() override;
  int SetCurrentDrive(char drive) override;
  int CurrentDirectory(char drive, std::string& directory) override;
  int ChangeDirectory(std::string_view path) override;
  int FindFirst(std::string_view pattern, FindState& state, FoundFile& found) override;
  int FindNext(FindState& state, FoundFile& found) override;
  int Open(std::string_view path, OpenMode mode, DosHandle& handle) override;
  int Create(std::string_view path, DosHandle& handle) override;
  int Read(DosHandle handle, std::span<uint8_t> buffer, uint32_t& count) override;
  int Write(DosHandle handle, std::span<const uint8_t> buffer, uint32_t& count) override;
  int Seek(DosHandle handle, int64_t offset, SeekFrom from, uint32_t& position) override;
  int Close(DosHandle handle) override;
  int Delete(std::string_view path) override;
  int Rename(std::string_view from, std::string_view to) override;
  int MakeDirectory(std::string_view path) override;
  int Commit(DosHandle handle) override;
  bool SameFile(std::string_view a, std::string_view b) override;
  int FileDate(DosHandle handle, uint16_t& date, uint16_t& time) override;
  int MapForRead(DosHandle handle, uint32_t offset, uint32_t length, std::unique_ptr<FileMapping>& out) override;
  int FreeSpace(char drive, DiskFree& free) override;
  int AbsoluteRead(char drive, uint32_t sector, uint16_t count, std::span<uint8_t> buffer,
                   bool extended) override;
  int AbsoluteWrite(char drive, uint32_t sector, uint16_t count, std::span<const uint8_t> buffer,
                    bool extended) override;
  bool IsRemote(char drive) override;
  void DiskReset() override;
  bool CriticalError() override;
  void ClearCriticalError() override;
  void ConsoleWrite(std::string_view text) override;
  int ConsoleKey() override;
  bool ConsoleIsTerminal() override;

 private:
  struct Mounted {
    std::unique_ptr<Drive> drive;
    DrivePath directory;
  };
  struct OpenFile {
    std::unique_ptr<DriveFile> file;
    uint32_t position = 0;
    bool writable = false;
  };

  // Resolves a DOS path to a drive and the exact names below its root. With
  // `lastMayBeNew` the final name need not exist yet.
  int Resolve(std::string_view path, bool lastMayBeNew, char& letter, DrivePath& resolved);
  int NoteResult(int result);
  // After a write of any kind, no open file may answer from bytes read before.
  void ForgetReads();
  OpenFile* Lookup(DosHandle handle);
  int SectorAccess(char drive, uint32_t sector, uint16_t count, bool extended, Drive*& target);

  std::map<char, Mounted> drives_;
  std::map<DosHandle, OpenFile> files_;
  char current_ = 'C';
  bool criticalError_ = false;
  std::string* consoleSink_ = nullptr;
  std::string consoleKeys_;
  size_t consoleKeyNext_ = 0;
  bool consoleTerminal_ = true;
};

}  // namespace vornhelm
