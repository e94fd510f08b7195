/*
 * Holds nothing but the reference to the wrapped Dos. Every call passes its arguments through
 * unchanged and returns the inner result as is, so a wrapper that overrides nothing behaves
 * exactly like the Dos it wraps. Because inner_ is a reference bound once at construction, the
 * wrapped Dos must outlive the wrapper and cannot be swapped. Any Dos can be wrapped, including
 * another wrapper, so wrappers can be stacked.
 */
#pragma once
// A Dos that passes every call to another. Wrappers that change a few
// services (refusing writes, failing chosen calls) derive from it and
// override only those.
#include <string>

#include "dos/dos.h"

namespace vornhelm {

class ForwardingDos : public Dos {
 public:
  // Binds the reference only; the wrapper does not own `inner`.
  explicit ForwardingDos(Dos& inner) : inner_(inner) {}

  char CurrentDrive() override { return inner_.CurrentDrive(); }
  int SetCurrentDrive(char d) override { return inner_.SetCurrentDrive(d); }
  int CurrentDirectory(char d, std::string& dir) override { return inner_.CurrentDirectory(d, dir); }
  int ChangeDirectory(std::string_view path) override { return inner_.ChangeDirectory(path); }
  // The search state lives in the caller's FindState, so this layer keeps no search position of
  // its own between FindFirst and FindNext.
  int FindFirst(std::string_view pattern, FindState& s, FoundFile& f) override {
    return inner_.FindFirst(pattern, s, f);
  }
  int FindNext(FindState& s, FoundFile& f) override { return inner_.FindNext(s, f); }
  int Open(std::string_view path, OpenMode mode, DosHandle& handle) override {
    return inner_.Open(path, mode, handle);
  }
  int Create(std::string_view path, DosHandle& handle) override { return inner_.Create(path, handle); }
  int Read(DosHandle h, std::span<uint8_t> buffer, uint32_t& count) override { return inner_.Read(h, buffer, count); }
  int Write(DosHandle h, std::span<const uint8_t> buffer, uint32_t& count) override {
    return inner_.Write(h, buffer, count);
  }
  int Seek(DosHandle h, int64_t offset, SeekFrom from, uint32_t& position) override {
    return inner_.Seek(h, offset, from, position);
  }
  int Close(DosHandle h) override { return inner_.Close(h); }
  int Delete(std::string_view path) override { return inner_.Delete(path); }
  int Rename(std::string_view from, std::string_view to) override { return inner_.Rename(from, to); }
  int MakeDirectory(std::string_view path) override { return inner_.MakeDirectory(path); }
  int Commit(DosHandle h) override { return inner_.Commit(h); }
  bool SameFile(std::string_view a, std::string_view b) override { return inner_.SameFile(a, b); }
  int FileDate(DosHandle h, uint16_t& date, uint16_t& time) override { return inner_.FileDate(h, date, time); }
  int FreeSpace(char d, DiskFree& free) override { return inner_.FreeSpace(d, free); }
  // All five arguments go through in the same order; no sector or buffer checks are made here.
  int AbsoluteRead(char d, uint32_t s, uint16_t c, std::span<uint8_t> b, bool e) override {
    return inner_.AbsoluteRead(d, s, c, b, e);
  }
  int AbsoluteWrite(char d, uint32_t s, uint16_t c, std::span<const uint8_t> b, bool e) override {
    return inner_.AbsoluteWrite(d, s, c, b, e);
  }
  bool IsRemote(char d) override { return inner_.IsRemote(d); }
  void DiskReset() override { inner_.DiskReset(); }
  // A derived class that raises its own indicator must combine it with this answer, as FaultyDos
  // does.
  bool CriticalError() override { return inner_.CriticalError(); }
  // Overrides that keep their own indicator must still forward the clear, or the inner flag stays
  // set.
  void ClearCriticalError() override { inner_.ClearCriticalError(); }
  void ConsoleWrite(std::string_view text) override { inner_.ConsoleWrite(text); }
  int ConsoleKey() override { return inner_.ConsoleKey(); }
  bool ConsoleIsTerminal() override { return inner_.ConsoleIsTerminal(); }

 protected:
  // Protected so that derived overrides can forward the calls they leave unchanged, or forward
  // after their own checks.
  Dos& inner_;
};

}  // namespace vornhelm
