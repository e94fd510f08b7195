#pragma once
// A Dos that forwards to another but cannot change anything: files open for
// reading only, whatever mode is asked; writes, creation, deletion and
// absolute sector writes are refused; console text is kept for the caller
// instead of being printed. A headless diagnosis runs over it, so that no
// path through the shared operations can write to a table under test.
#include <string>
#include <utility>

#include "dos/dos.h"

namespace vornhelm {

class ReadOnlyDos : public Dos {
 public:
  explicit ReadOnlyDos(Dos& inner) : inner_(inner) {}

  // The console text written since the last TakeConsole.
  std::string TakeConsole() { return std::exchange(console_, {}); }

  char CurrentDrive() override { return inner_.CurrentDrive(); }
  int SetCurrentDrive(char d) override { return inner_.SetCurrentDrive(d); }
  int CurrentDirectory(char d, std::string& dir) override { return inner_.CurrentDirectory(d, dir); }
  int ChangeDirectory(std::string_view path) override { return inner_.ChangeDirectory(path); }
  int FindFirst(std::string_view pattern, FindState& s, FoundFile& f) override {
    return inner_.FindFirst(pattern, s, f);
  }
  int FindNext(FindState& s, FoundFile& f) override { return inner_.FindNext(s, f); }
  int Open(std::string_view path, OpenMode, DosHandle& handle) override {
    return inner_.Open(path, OpenMode::kRead, handle);
  }
  int Create(std::string_view, DosHandle&) override { return kDosAccessDenied; }
  int Read(DosHandle h, std::span<uint8_t> buffer, uint32_t& count) override { return inner_.Read(h, buffer, count); }
  int Write(DosHandle, std::span<const uint8_t>, uint32_t& count) override {
    count = 0;
    return kDosAccessDenied;
  }
  int Seek(DosHandle h, int64_t offset, SeekFrom from, uint32_t& position) override {
    return inner_.Seek(h, offset, from, position);
  }
  int Close(DosHandle h) override { return inner_.Close(h); }
  int Delete(std::string_view) override { return kDosAccessDenied; }
  bool SameFile(std::string_view a, std::string_view b) override { return inner_.SameFile(a, b); }
  int FileDate(DosHandle h, uint16_t& date, uint16_t& time) override { return inner_.FileDate(h, date, time); }
  int FreeSpace(char d, DiskFree& free) override { return inner_.FreeSpace(d, free); }
  int AbsoluteRead(char d, uint32_t s, uint16_t c, std::span<uint8_t> b, bool e) override {
    return inner_.AbsoluteRead(d, s, c, b, e);
  }
  int AbsoluteWrite(char, uint32_t, uint16_t, std::span<const uint8_t>, bool) override { return kDosWriteProtect; }
  bool IsRemote(char d) override { return inner_.IsRemote(d); }
  void DiskReset() override { inner_.DiskReset(); }
  bool CriticalError() override { return inner_.CriticalError(); }
  void ClearCriticalError() override { inner_.ClearCriticalError(); }
  void ConsoleWrite(std::string_view text) override { console_ += text; }
  int ConsoleKey() override { return inner_.ConsoleKey(); }
  bool ConsoleIsTerminal() override { return inner_.ConsoleIsTerminal(); }

 private:
  Dos& inner_;
  std::string console_;
};

}  // namespace vornhelm
