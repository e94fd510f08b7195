#pragma once
// A Dos that tells an observer what every write is about to replace, before
// the write goes through: the file (by the path it was opened with) or the
// drive's sectors, where, and the bytes there before and to be written.
// The observer may refuse the write (its record could not be kept), and then
// nothing is written. Files made with Create are new: their writes are not
// reported. Undo files and lists of changed fields hang here,
// where every write of a table, its memo file and a volume passes.
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "dos/forwarding_dos.h"

namespace vornhelm {

struct WriteRecord {
  std::string path;           // the file as opened; empty for absolute sectors
  char drive = 0;             // for absolute sectors
  uint64_t offset = 0;        // byte offset in the file, or in the volume
  uint64_t sizeBefore = 0;    // the file's size before the write (volumes: 0)
  std::span<const uint8_t> before;  // the bytes there now (shorter when the write extends the file)
  std::span<const uint8_t> after;   // the bytes to be written; empty: the file is cut at `offset`
};

class WriteObserver {
 public:
  virtual ~WriteObserver() = default;
  // 0 lets the write go on; a DOS error refuses it.
  virtual int BeforeWrite(const WriteRecord& record) = 0;
};

class JournalingDos : public ForwardingDos {
 public:
  JournalingDos(Dos& inner, WriteObserver& observer) : ForwardingDos(inner), observer_(observer) {}

  int Open(std::string_view path, OpenMode mode, DosHandle& handle) override;
  int Create(std::string_view path, DosHandle& handle) override;
  int Close(DosHandle handle) override;
  int Write(DosHandle handle, std::span<const uint8_t> buffer, uint32_t& count) override;
  int AbsoluteWrite(char drive, uint32_t sector, uint16_t count, std::span<const uint8_t> buffer,
                    bool extended) override;
  // Bytes read in place change nothing: the mapping goes to the drive.
  int MapForRead(DosHandle h, uint32_t offset, uint32_t length, std::unique_ptr<FileMapping>& out) override {
    return inner_.MapForRead(h, offset, length, out);
  }

 private:
  // Reads `count` bytes at `offset` of `handle`, then puts the file pointer back.
  int ReadAt(DosHandle handle, uint32_t offset, uint32_t count, std::string& bytes, uint32_t& size);

  WriteObserver& observer_;
  std::map<DosHandle, std::string> paths_;
};

}  // namespace vornhelm
