#pragma once
// The DOS services with a count of the calls that change a disk: the shell
// tells by it whether a command wrote anything.
#include <cstdint>

#include "dos/forwarding_dos.h"

namespace vornhelm {

class WriteWatch : public ForwardingDos {
 public:
  explicit WriteWatch(Dos& inner) : ForwardingDos(inner) {}

  uint64_t Changes() const { return changes_; }

  int Create(std::string_view path, DosHandle& handle) override {
    ++changes_;
    return ForwardingDos::Create(path, handle);
  }
  int Write(DosHandle h, std::span<const uint8_t> buffer, uint32_t& count) override {
    ++changes_;
    return ForwardingDos::Write(h, buffer, count);
  }
  int Delete(std::string_view path) override {
    ++changes_;
    return ForwardingDos::Delete(path);
  }
  int AbsoluteWrite(char d, uint32_t s, uint16_t c, std::span<const uint8_t> b, bool e) override {
    ++changes_;
    return ForwardingDos::AbsoluteWrite(d, s, c, b, e);
  }
  // Reading in place writes nothing; without it the diagnosis would read the table through copies.
  int MapForRead(DosHandle h, uint32_t offset, uint32_t length, std::unique_ptr<FileMapping>& out) override {
    return inner_.MapForRead(h, offset, length, out);
  }

 private:
  uint64_t changes_ = 0;
};

}  // namespace vornhelm
