/*
 * Wraps another Dos so that each write to a file opened through Open, and each absolute sector
 * write, is first shown to a WriteObserver with the bytes it will replace, and a nonzero answer
 * stops the write. Only handles recorded in paths_ at Open are journaled, so writes through
 * handles from Create go straight to the inner Dos. While holding_ is set, writes that stay inside
 * the file and touch no held range are reported as held and queued in held_, with their byte
 * ranges per handle in heldRanges_. WriteHeld settles the observer and then replays the queue.
 * Read, MapForRead, Commit, Close and any unheld write run it first when they could otherwise see
 * the file without those bytes.
 */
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

// Only a successful open records the path; that path is what later records carry, and a handle
// without one is not journaled.
int JournalingDos::Open(std::string_view path, OpenMode mode, DosHandle& handle) {
  const int r = inner_.Open(path, mode, handle);
  if (r == kDosOk) paths_[handle] = std::string(path);
  return r;
}

int JournalingDos::Create(std::string_view path, DosHandle& handle) {
  // A file made new holds nothing to put back: its writes go unrecorded.
  return inner_.Create(path, handle);
}

// WriteHeld replays the whole queue, not just this handle's writes; if it fails, the handle stays
// open and keeps its path.
int JournalingDos::Close(DosHandle handle) {
  if (heldRanges_.count(handle)) {
    if (int r = WriteHeld()) return r;
  }
  paths_.erase(handle);
  return inner_.Close(handle);
}

// Sizes the file by seeking to its end, then reads only what exists: size 100, offset 90, count 20
// gives 10 bytes, and offset 120 gives none. The last seek leaves the position at offset, where
// the caller's write goes.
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
  // Zero first, so an early error reports nothing written.
  count = 0;
  auto it = paths_.find(handle);
  if (it == paths_.end()) return inner_.Write(handle, buffer, count);
  uint32_t offset = 0, size = 0;
  // The write lands at the current position, so that is the offset reported.
  if (int r = inner_.Seek(handle, 0, SeekFrom::kCurrent, offset)) return r;
  // A write of no bytes cuts the file: everything behind the cut is kept.
  const uint32_t wanted = buffer.empty() ? UINT32_MAX : static_cast<uint32_t>(buffer.size());
  if (holding_ && !buffer.empty() && uint64_t{offset} + buffer.size() <= UINT32_MAX) {
    if (int r = inner_.Seek(handle, 0, SeekFrom::kEnd, size)) return r;
    // The write must end within the current size and touch no held range, so that held bytes never
    // lengthen the file or land out of order. With size 1000, a 10-byte write at 995 ends at 1005
    // and is not held. The seek back is needed because sizing moved the position to the end.
    if (uint64_t{offset} + buffer.size() <= size && !HeldOverlaps(handle, offset, buffer.size())) {
      uint32_t at = 0;
      if (int r = inner_.Seek(handle, offset, SeekFrom::kStart, at)) return r;
      return Hold(handle, it->second, offset, buffer, count);
    }
  }
  // Any write that is not held first flushes the queue, so the before bytes read next include
  // earlier held writes and the writes reach the file in call order.
  if (!held_.empty()) {
    if (int r = WriteHeld()) return r;
  }
  std::string before;
  if (int r = ReadAt(handle, offset, wanted, before, size)) return r;
  // A refusal returns before inner_.Write, so the file is left unchanged.
  if (int r = observer_.BeforeWrite({it->second, 0, offset, size, Bytes(before), buffer})) return r;
  return inner_.Write(handle, buffer, count);
}

int JournalingDos::Hold(DosHandle handle, const std::string& path, uint32_t offset, std::span<const uint8_t> buffer,
                        uint32_t& count) {
  std::string before;
  uint32_t size = 0, at = 0;
  // The before bytes are read now, while the file still holds them.
  if (int r = ReadAt(handle, offset, static_cast<uint32_t>(buffer.size()), before, size)) return r;
  WriteRecord record{path, 0, offset, size, Bytes(before), buffer};
  record.held = true;
  if (int r = observer_.BeforeWrite(record)) return r;
  held_.push_back({handle, offset, std::vector<uint8_t>(buffer.begin(), buffer.end())});
  // HeldOverlaps has ruled out any overlap, so each start key is new and one handle's ranges never
  // intersect.
  heldRanges_[handle][offset] = offset + static_cast<uint32_t>(buffer.size());
  // The position moves on as if the bytes were written.
  if (int r = inner_.Seek(handle, offset + static_cast<uint32_t>(buffer.size()), SeekFrom::kStart, at)) return r;
  count = static_cast<uint32_t>(buffer.size());
  return kDosOk;
}

bool JournalingDos::HeldOverlaps(DosHandle handle, uint64_t offset, uint64_t length) const {
  const auto file = heldRanges_.find(handle);
  if (file == heldRanges_.end() || length == 0) return false;
  const std::map<uint32_t, uint32_t>& ranges = file->second;
  // The last range starting before the end is the only one that can reach in.
  auto it = ranges.lower_bound(static_cast<uint32_t>(std::min<uint64_t>(offset + length, UINT32_MAX)));
  // With ranges {10->20, 40->50}: offset 15, length 10 looks up 25, finds 40, steps back to
  // 10->20, and 20 > 15 overlaps. Offset 20, length 5 reaches the same range, but 20 > 20 is
  // false.
  if (it == ranges.begin()) return false;
  --it;
  return it->second > offset;
}

int JournalingDos::WriteHeld() {
  if (held_.empty()) return kDosOk;
  // The queue and its ranges are emptied before settling, so nothing stays held whatever happens
  // below.
  std::vector<HeldWrite> held = std::move(held_);
  held_.clear();
  heldRanges_.clear();
  if (int r = observer_.SettleHeld()) return r;
  for (const HeldWrite& w : held) {
    uint32_t position = 0, at = 0, count = 0;
    // Each replay saves the handle's position, writes at the held offset and restores the
    // position. A short write returns a write fault.
    if (int r = inner_.Seek(w.handle, 0, SeekFrom::kCurrent, position)) return r;
    if (int r = inner_.Seek(w.handle, w.offset, SeekFrom::kStart, at)) return r;
    if (int r = inner_.Write(w.handle, w.bytes, count)) return r;
    if (count != w.bytes.size()) return kDosWriteFault;
    if (int r = inner_.Seek(w.handle, position, SeekFrom::kStart, at)) return r;
  }
  return kDosOk;
}

int JournalingDos::ReleaseWrites() {
  // Holding stops first, so later writes go straight through even if this flush fails.
  holding_ = false;
  return WriteHeld();
}

int JournalingDos::Read(DosHandle handle, std::span<uint8_t> buffer, uint32_t& count) {
  // A flush happens only when this read touches a held range; elsewhere the file's bytes are
  // already current.
  if (heldRanges_.count(handle)) {
    uint32_t offset = 0;
    if (int r = inner_.Seek(handle, 0, SeekFrom::kCurrent, offset)) return r;
    if (HeldOverlaps(handle, offset, buffer.size())) {
      if (int r = WriteHeld()) return r;
    }
  }
  return inner_.Read(handle, buffer, count);
}

int JournalingDos::MapForRead(DosHandle h, uint32_t offset, uint32_t length, std::unique_ptr<FileMapping>& out) {
  // HeldOverlaps is false for a handle with nothing held, so such a mapping goes straight through.
  if (HeldOverlaps(h, offset, length)) {
    if (int r = WriteHeld()) return r;
  }
  return inner_.MapForRead(h, offset, length, out);
}

int JournalingDos::Commit(DosHandle handle) {
  if (heldRanges_.count(handle)) {
    if (int r = WriteHeld()) return r;
  }
  return inner_.Commit(handle);
}

int JournalingDos::AbsoluteWrite(char drive, uint32_t sector, uint16_t count, std::span<const uint8_t> buffer,
                                 bool extended) {
  // Reads the count sectors first, e.g. count 2 gives 1024 bytes. The after bytes are cut to that
  // length, and the offset is computed in 64 bits so that large sector numbers do not wrap.
  // Absolute writes are never held.
  std::vector<uint8_t> before(size_t{count} * kSectorBytes);
  if (int r = inner_.AbsoluteRead(drive, sector, count, before, extended)) return r;
  const std::span<const uint8_t> after = buffer.first(std::min(buffer.size(), before.size()));
  if (int r = observer_.BeforeWrite({{}, drive, uint64_t{sector} * kSectorBytes, 0, before, after})) return r;
  return inner_.AbsoluteWrite(drive, sector, count, buffer, extended);
}

}  // namespace vornhelm
