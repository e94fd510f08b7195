#include "dos/journaling_dos.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vornhelm {

namespace {

constexpr uint32_t kSectorBytes = 512;

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

int JournalingDos::Open(std::string_view path, OpenMode mode, DosHandle& handle) {
  const int r = inner_.Open(path, mode, handle);
  if (r == kDosOk) paths_[handle] = std::string(path);
  return r;
}

int JournalingDos::Create(std::string_view path, DosHandle& handle) {
  // A file made new holds nothing to put back: its writes go unrecorded.
  return inner_.Create(path, handle);
}

int JournalingDos::Close(DosHandle handle) {
  paths_.erase(handle);
  return inner_.Close(handle);
}

int JournalingDos::ReadAt(DosHandle handle, uint32_t offset, uint32_t count, std::string& bytes, uint32_t& size) {
  uint32_t at = 0;
  if (int r = inner_.Seek(handle, 0, SeekFrom::kEnd, size)) return r;
  const uint32_t present = offset >= size ? 0 : std::min(count, size - offset);
  bytes.assign(present, '\0');
  uint32_t got = 0;
  if (present > 0) {
    if (int r = inner_.Seek(handle, offset, SeekFrom::kStart, at)) return r;
    if (int r = inner_.Read(handle, {reinterpret_cast<uint8_t*>(bytes.data()), present}, got)) return r;
    bytes.resize(got);
  }
  return inner_.Seek(handle, offset, SeekFrom::kStart, at);
}

int JournalingDos::Write(DosHandle handle, std::span<const uint8_t> buffer, uint32_t& count) {
  count = 0;
  auto it = paths_.find(handle);
  if (it == paths_.end()) return inner_.Write(handle, buffer, count);
  uint32_t offset = 0, size = 0;
  if (int r = inner_.Seek(handle, 0, SeekFrom::kCurrent, offset)) return r;
  // A write of no bytes cuts the file: everything behind the cut is kept.
  const uint32_t wanted = buffer.empty() ? UINT32_MAX : static_cast<uint32_t>(buffer.size());
  std::string before;
  if (int r = ReadAt(handle, offset, wanted, before, size)) return r;
  if (int r = observer_.BeforeWrite({it->second, 0, offset, size, Bytes(before), buffer})) return r;
  return inner_.Write(handle, buffer, count);
}

int JournalingDos::AbsoluteWrite(char drive, uint32_t sector, uint16_t count, std::span<const uint8_t> buffer,
                                 bool extended) {
  std::vector<uint8_t> before(size_t{count} * kSectorBytes);
  if (int r = inner_.AbsoluteRead(drive, sector, count, before, extended)) return r;
  const std::span<const uint8_t> after = buffer.first(std::min(buffer.size(), before.size()));
  if (int r = observer_.BeforeWrite({{}, drive, uint64_t{sector} * kSectorBytes, 0, before, after})) return r;
  return inner_.AbsoluteWrite(drive, sector, count, buffer, extended);
}

}  // namespace vornhelm
