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
#include <vector>

#include "dos/forwarding_dos.h"

namespace vornhelm {

struct WriteRecord {
  std::string path;           // the file as opened; empty for absolute sectors
  char drive = 0;             // for absolute sectors
  uint64_t offset = 0;        // byte offset in the file, or in the volume
  uint64_t sizeBefore = 0;    // the file's size before the write (volumes: 0)
  std::span<const uint8_t> before;  // the bytes there now (shorter when the write extends the file)
  std::span<const uint8_t> after;   // the bytes to be written; empty: the file is cut at `offset`
  // The write is held back until SettleHeld: its record need not be durable before then.
  bool held = false;
};

class WriteObserver {
 public:
  virtual ~WriteObserver() = default;
  // 0 lets the write go on; a DOS error refuses it.
  virtual int BeforeWrite(const WriteRecord& record) = 0;
  // Makes the records of the held writes told so far durable; they go
  // through only when this returns 0.
  virtual int SettleHeld() { return 0; }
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
  int MapForRead(DosHandle h, uint32_t offset, uint32_t length, std::unique_ptr<FileMapping>& out) override;
  int Read(DosHandle handle, std::span<uint8_t> buffer, uint32_t& count) override;
  int Commit(DosHandle handle) override;

  // From here on, writes within a journaled file are told to the observer as
  // held and kept back, so that the observer can make all their records
  // durable at once (one flush of an undo file rather than one a write).
  // They go through in order at ReleaseWrites, and before anything that
  // would see the file without them: a read or mapping of bytes they cover,
  // a commit or close of the file, a write that overlaps one or lengthens
  // the file. A failure there is the failure of that call.
  void HoldWrites() { holding_ = true; }
  // Writes what is held and stops holding.
  int ReleaseWrites();

 private:
  struct HeldWrite {
    DosHandle handle = 0;
    uint32_t offset = 0;
    std::vector<uint8_t> bytes;
  };
  // Settles and writes the held writes; the file positions stay where they were.
  int WriteHeld();
  // Whether a held write of `handle` touches [offset, offset + length).
  bool HeldOverlaps(DosHandle handle, uint64_t offset, uint64_t length) const;
  // The write of `buffer` at `offset` (the position now), held back.
  int Hold(DosHandle handle, const std::string& path, uint32_t offset, std::span<const uint8_t> buffer, uint32_t& count);

  bool holding_ = false;
  std::vector<HeldWrite> held_;
  std::map<DosHandle, std::map<uint32_t, uint32_t>> heldRanges_;  // start -> end, per file
  // Reads `count` bytes at `offset` of `handle`, then puts the file pointer back.
  int ReadAt(DosHandle handle, uint32_t offset, uint32_t count, std::string& bytes, uint32_t& size);

  WriteObserver& observer_;
  std::map<DosHandle, std::string> paths_;
};

}  // namespace vornhelm
