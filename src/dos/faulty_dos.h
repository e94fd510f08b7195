#pragma once
// A Dos that forwards to another and fails chosen calls: the Nth read, write,
// open, create, seek or close, once or from then on, or a write that stores
// only part of its bytes. A failure with a hardware error code also sets the
// critical-error indicator, as the critical-error handler would.
#include <map>

#include "dos/forwarding_dos.h"

namespace vornhelm {

class FaultyDos : public ForwardingDos {
 public:
  enum class Call { kRead, kWrite, kOpen, kCreate, kSeek, kClose, kDelete };

  explicit FaultyDos(Dos& inner) : ForwardingDos(inner) {}

  // Fails call number `n` (from 1) of `call` with `error`; with `persistent`
  // every later call of that kind fails too.
  void FailNth(Call call, int n, int error, bool persistent = false);
  // Write number `n` stores only `keep` bytes and reports success.
  void ShortWriteNth(int n, uint32_t keep);
  int Calls(Call call) const;

  int Open(std::string_view path, OpenMode mode, DosHandle& handle) override;
  int Create(std::string_view path, DosHandle& handle) override;
  int Read(DosHandle handle, std::span<uint8_t> buffer, uint32_t& count) override;
  int Write(DosHandle handle, std::span<const uint8_t> buffer, uint32_t& count) override;
  int Seek(DosHandle handle, int64_t offset, SeekFrom from, uint32_t& position) override;
  int Close(DosHandle handle) override;
  int Delete(std::string_view path) override;
  bool CriticalError() override { return critical_ || inner_.CriticalError(); }
  void ClearCriticalError() override {
    critical_ = false;
    inner_.ClearCriticalError();
  }

 private:
  struct Fault {
    int n = 0;
    int error = 0;
    bool persistent = false;
  };
  // The error to answer for this call, or 0 to forward it.
  int Next(Call call);

  std::map<Call, int> counts_;
  std::map<Call, Fault> faults_;
  int shortWriteN_ = 0;
  uint32_t shortWriteKeep_ = 0;
  bool critical_ = false;
};

}  // namespace vornhelm
