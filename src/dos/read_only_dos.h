#pragma once
// A Dos that forwards to another but cannot change anything: files open for
// reading only, whatever mode is asked; writes, creation, deletion and
// absolute sector writes are refused; console text is kept for the caller
// instead of being printed. A headless diagnosis runs over it, so that no
// path through the shared operations can write to a table under test.
#include <string>
#include <utility>

#include "dos/forwarding_dos.h"

namespace vornhelm {

class ReadOnlyDos : public ForwardingDos {
 public:
  explicit ReadOnlyDos(Dos& inner) : ForwardingDos(inner) {}

  // The console text written since the last TakeConsole.
  std::string TakeConsole() { return std::exchange(console_, {}); }

  int Open(std::string_view path, OpenMode, DosHandle& handle) override {
    return inner_.Open(path, OpenMode::kRead, handle);
  }
  int Create(std::string_view, DosHandle&) override { return kDosAccessDenied; }
  int Write(DosHandle, std::span<const uint8_t>, uint32_t& count) override {
    count = 0;
    return kDosAccessDenied;
  }
  int Delete(std::string_view) override { return kDosAccessDenied; }
  int Rename(std::string_view, std::string_view) override { return kDosAccessDenied; }
  int MakeDirectory(std::string_view) override { return kDosAccessDenied; }
  int AbsoluteWrite(char, uint32_t, uint16_t, std::span<const uint8_t>, bool) override { return kDosWriteProtect; }
  void ConsoleWrite(std::string_view text) override { console_ += text; }
  int MapForRead(DosHandle h, uint32_t offset, uint32_t length, std::unique_ptr<FileMapping>& out) override {
    return inner_.MapForRead(h, offset, length, out);
  }

 private:
  std::string console_;
};

}  // namespace vornhelm
