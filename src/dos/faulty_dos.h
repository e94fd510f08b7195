#pragma once
// A Dos that forwards to another and fails chosen calls: the Nth read, write,
// open, create, seek or close, once or from then on, or a write that stores
// only part of its bytes. A failure with a hardware error code also sets the
// critical-error indicator, as the critical-error handler would.
#include <map>

#include "dos/dos.h"

namespace vornhelm {

class FaultyDos : public Dos {
 public:
  enum class Call { kRead, kWrite, kOpen, kCreate, kSeek, kClose, kDelete };

  explicit FaultyDos(Dos& inner) : inner_(inner) {}

  // Fails call number `n` (from 1) of `call` with `error`; with `persistent`
  // every later call of that kind fails too.
  void FailNth(Call call, int n, int error, bool persistent = false);
  // Write number `n` stores only `keep` bytes and reports success.
  void ShortWriteNth(int n, uint32_t keep);
  int Calls(Call call) const;

  char CurrentDrive() override { return inner_.CurrentDrive(); }
  int SetCurrentDrive(char d) override { return inner_.SetCurrentDrive(d); }
  int CurrentDirectory(char d, std::string& dir) override { return inner_.CurrentDirectory(d, dir); }
  int ChangeDirectory(std::string_view path) override { return inner_.ChangeDirectory(path); }
  int FindFirst(std::string_view pattern, FindState& s, FoundFile& f) override {
    return inner_.FindFirst(pattern, s, f);
  }
  int FindNext(FindState& s, FoundFile& f) override { return inner_.FindNext(s, f); }
  int Open(std::string_view path, OpenMode mode, DosHandle& handle) override;
  int Create(std::string_view path, DosHandle& handle) override;
  int Read(DosHandle handle, std::span<uint8_t> buffer, uint32_t& count) override;
  int Write(DosHandle handle, std::span<const uint8_t> buffer, uint32_t& count) override;
  int Seek(DosHandle handle, int64_t offset, SeekFrom from, uint32_t& position) override;
  int Close(DosHandle handle) override;
  int Delete(std::string_view path) override;
  bool SameFile(std::string_view a, std::string_view b) override { return inner_.SameFile(a, b); }
  int FileDate(DosHandle h, uint16_t& date, uint16_t& time) override { return inner_.FileDate(h, date, time); }
  int FreeSpace(char d, DiskFree& free) override { return inner_.FreeSpace(d, free); }
  int AbsoluteRead(char d, uint32_t s, uint16_t c, std::span<uint8_t> b, bool e) override {
    return inner_.AbsoluteRead(d, s, c, b, e);
  }
  int AbsoluteWrite(char d, uint32_t s, uint16_t c, std::span<const uint8_t> b, bool e) override {
    return inner_.AbsoluteWrite(d, s, c, b, e);
  }
  bool IsRemote(char d) override { return inner_.IsRemote(d); }
  void DiskReset() override { inner_.DiskReset(); }
  bool CriticalError() override { return critical_ || inner_.CriticalError(); }
  void ClearCriticalError() override {
    critical_ = false;
    inner_.ClearCriticalError();
  }
  void ConsoleWrite(std::string_view text) override { inner_.ConsoleWrite(text); }
  int ConsoleKey() override { return inner_.ConsoleKey(); }
  bool ConsoleIsTerminal() override { return inner_.ConsoleIsTerminal(); }

 private:
  struct Fault {
    int n = 0;
    int error = 0;
    bool persistent = false;
  };
  // The error to answer for this call, or 0 to forward it.
  int Next(Call call);

  Dos& inner_;
  std::map<Call, int> counts_;
  std::map<Call, Fault> faults_;
  int shortWriteN_ = 0;
  uint32_t shortWriteKeep_ = 0;
  bool critical_ = false;
};

}  // namespace vornhelm
