#pragma once
// Positioned reads from one open file, for code that reads a table's header
// or records whichever file holds them (the input, its copy, a donor).
#include <cstdint>
#include <span>

#include "dos/dos.h"

namespace vornhelm {

// What a read or write did: the DOS error (kDosOk on success) and the bytes moved.
struct IoResult {
  int error = kDosOk;
  uint32_t count = 0;
  bool ok() const { return error == kDosOk; }
};

class FileReader {
 public:
  FileReader(Dos& dos, DosHandle handle, uint32_t size) : dos_(dos), handle_(handle), size_(size) {}

  // Reads up to `into.size()` bytes at `at`.
  [[nodiscard]] IoResult Read(uint32_t at, std::span<uint8_t> into) const;
  // True when all of `into` was read at `at`.
  [[nodiscard]] bool ReadAll(uint32_t at, std::span<uint8_t> into) const;

  uint32_t size() const { return size_; }
  DosHandle handle() const { return handle_; }

 private:
  Dos& dos_;
  DosHandle handle_;
  uint32_t size_;
};

}  // namespace vornhelm
