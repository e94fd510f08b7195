/*
 * Injects faults into a wrapped Dos. Each overridden call first asks Next, which counts calls of
 * that kind and answers either an error code or 0. A nonzero answer is returned at once without
 * reaching the inner Dos, except in Close. Otherwise the call is forwarded, with Write possibly
 * cut short first.
 */
#include "dos/faulty_dos.h"

namespace vornhelm {

void FaultyDos::FailNth(Call call, int n, int error, bool persistent) {
  // This replaces any earlier fault for the same kind, but counts_ is not reset, so `n` is
  // compared with the running count, which includes calls made before this.
  faults_[call] = Fault{n, error, persistent};
}

void FaultyDos::ShortWriteNth(int n, uint32_t keep) {
  shortWriteN_ = n;
  shortWriteKeep_ = keep;
}

int FaultyDos::Calls(Call call) const {
  auto it = counts_.find(call);
  return it == counts_.end() ? 0 : it->second;
}

int FaultyDos::Next(Call call) {
  // The count grows even when this call then fails, so failed calls still take a number.
  const int number = ++counts_[call];
  auto it = faults_.find(call);
  if (it == faults_.end()) return 0;
  const Fault& fault = it->second;
  // Example: n=3 forwards calls 1 and 2 and fails call 3; with persistent it also fails 4, 5 and
  // so on.
  if (number == fault.n || (fault.persistent && number > fault.n)) {
    if (fault.error == kDosReadFault || fault.error == kDosWriteFault ||
        fault.error == kDosGeneralFailure || fault.error == kDosSectorNotFound)
      critical_ = true;
    return fault.error;
  }
  return 0;
}

int FaultyDos::Open(std::string_view path, OpenMode mode, DosHandle& handle) {
  if (int e = Next(Call::kOpen)) return e;
  return inner_.Open(path, mode, handle);
}

int FaultyDos::Create(std::string_view path, DosHandle& handle) {
  if (int e = Next(Call::kCreate)) return e;
  return inner_.Create(path, handle);
}

int FaultyDos::Read(DosHandle handle, std::span<uint8_t> buffer, uint32_t& count) {
  // Zeroed first, so a failed read reports no bytes.
  count = 0;
  if (int e = Next(Call::kRead)) return e;
  return inner_.Read(handle, buffer, count);
}

int FaultyDos::Write(DosHandle handle, std::span<const uint8_t> buffer, uint32_t& count) {
  count = 0;
  if (int e = Next(Call::kWrite)) return e;
  // counts_ already includes this write. Example: ShortWriteNth(2, 10) with a 100-byte second
  // write hands only 10 bytes to the inner Dos.
  if (counts_[Call::kWrite] == shortWriteN_ && buffer.size() > shortWriteKeep_)
    buffer = buffer.first(shortWriteKeep_);
  return inner_.Write(handle, buffer, count);
}

int FaultyDos::Seek(DosHandle handle, int64_t offset, SeekFrom from, uint32_t& position) {
  if (int e = Next(Call::kSeek)) return e;
  return inner_.Seek(handle, offset, from, position);
}

int FaultyDos::Close(DosHandle handle) {
  const int e = Next(Call::kClose);
  const int result = inner_.Close(handle);  // the handle is gone either way
  // An injected error outranks the inner result.
  return e ? e : result;
}

int FaultyDos::Delete(std::string_view path) {
  if (int e = Next(Call::kDelete)) return e;
  return inner_.Delete(path);
}

}  // namespace vornhelm
