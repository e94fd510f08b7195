/*
 * Writes and replays the undo file of an in-place repair. UndoWriter writes the magic line on its
 * first Append, then one encoded entry per write. EncodeUndoEntry and DecodeEntry share one
 * little-endian layout: kind byte, 2-byte path length, path, 8-byte offset, 8-byte cutTo, 4-byte
 * old length, 4-byte written length, 4-byte CRC, then the old bytes. RunUndo reads the whole file
 * and opens one Target per distinct path. It then walks the entries newest first twice: first it
 * only checks each range against an in-memory picture, then it writes. Finally it commits each
 * target, and nothing is written unless every check passed.
 */
#include "app/undo_file.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "dos/dos_path.h"

namespace vornhelm {

namespace {

constexpr std::string_view kMagic = "VORNHELM UNDO 1\n";
constexpr uint32_t kSectorBytes = 512;
constexpr uint8_t kKindFile = 'F', kKindCut = 'C', kKindSectors = 'S';
// Reads go 64 KiB at a time.
constexpr size_t kReadChunk = 1u << 16;

// Lowest byte first, and only the low `bytes` bytes of `value` are kept. For example, 0x0102 with
// 2 bytes gives 02 01.
void Put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Done() const { return at_ == bytes_.size(); }
  bool Get(uint64_t& value, int bytes) {
    // `at_` never passes the end, so the subtraction is the count of bytes left. A field that
    // would run past it fails.
    if (bytes_.size() - at_ < static_cast<size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t{static_cast<uint8_t>(bytes_[at_ + i])} << (8 * i);
    at_ += static_cast<size_t>(bytes);
    return true;
  }
  bool Get(std::string& text, uint64_t length) {
    if (bytes_.size() - at_ < length) return false;
    text.assign(bytes_.substr(at_, length));
    at_ += length;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

bool DecodeEntry(Reader& in, UndoEntry& e) {
  uint64_t kind = 0, pathLength = 0, beforeLength = 0, afterLength = 0, crc = 0;
  // The field order must match EncodeUndoEntry exactly, since a short field fails the whole entry.
  if (!in.Get(kind, 1) || !in.Get(pathLength, 2) || !in.Get(e.target, pathLength) || !in.Get(e.offset, 8) ||
      !in.Get(e.cutTo, 8) || !in.Get(beforeLength, 4) || !in.Get(afterLength, 4) || !in.Get(crc, 4) ||
      !in.Get(e.before, beforeLength))
    return false;
  e.sectors = kind == kKindSectors;
  e.cut = kind == kKindCut;
  e.afterLength = static_cast<uint32_t>(afterLength);
  e.afterCrc = static_cast<uint32_t>(crc);
  // A kind byte other than F, C or S rejects the entry.
  return kind == kKindFile || e.sectors || e.cut;
}

// One target of --undo as it stands while the entries are checked newest
// first: the bytes already put back are held here, the rest read from disk.
class Target {
 public:
  Target(Dos& dos, const UndoEntry& e) : dos_(dos), sectors_(e.sectors), name_(e.target) {}
  ~Target() {
    if (handle_ != 0 && dos_.Close(handle_) != kDosOk) {
      // Nothing more can be done for a close that fails after the writes.
    }
  }
  int Open() {
    // The volume must be mapped again as it was (--drive=A:IMAGE).
    if (sectors_) return dos_.IsRemote(name_[0]) ? kDosInvalidDrive : kDosOk;
    if (int r = dos_.Open(name_, OpenMode::kReadWrite, handle_)) return r;
    uint32_t end = 0;
    // Seeking to the end yields the size, which starts both the picture's size and the size on
    // disk.
    if (int r = dos_.Seek(handle_, 0, SeekFrom::kEnd, end)) return r;
    size_ = size_on_disk_ = end;
    return kDosOk;
  }
  // The bytes at `offset` as they stand; false when part lies past the end.
  bool Bytes(uint64_t offset, uint64_t length, std::string& out) {
    // A file range must lie within the size the newer entries left. Sector ranges have no bound
    // here.
    if (!sectors_ && offset + length > size_) return false;
    out.assign(length, '\0');
    std::string disk;
    // The bytes put back already may lie past the file's end on disk.
    const uint64_t onDisk = Disk(offset, length, disk);
    // A byte already put back by a newer entry wins over the disk. A byte found in neither place
    // fails the check.
    for (uint64_t i = 0; i < length; ++i) {
      auto it = overlay_.find(offset + i);
      if (it != overlay_.end()) out[i] = static_cast<char>(it->second);
      else if (i < onDisk) out[i] = disk[i];
      else return false;
    }
    return true;
  }
  void PutBack(uint64_t offset, std::string_view bytes) {
    // A later put-back to the same offset replaces the earlier one.
    for (size_t i = 0; i < bytes.size(); ++i) overlay_[offset + i] = static_cast<uint8_t>(bytes[i]);
  }
  uint64_t Size() const { return size_; }
  void SetSize(uint64_t size) { size_ = size; }
  // The real write of one entry's old bytes.
  int Restore(const UndoEntry& e) {
    uint32_t at = 0, written = 0;
    if (sectors_) {
      // The old bytes are taken as whole 512-byte sectors, starting at the sector that holds
      // `offset`.
      const auto count = static_cast<uint16_t>(e.before.size() / kSectorBytes);
      return dos_.AbsoluteWrite(name_[0], static_cast<uint32_t>(e.offset / kSectorBytes), count,
                                {reinterpret_cast<const uint8_t*>(e.before.data()), e.before.size()}, true);
    }
    if (int r = dos_.Seek(handle_, static_cast<int64_t>(e.offset), SeekFrom::kStart, at)) return r;
    if (!e.before.empty()) {
      const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(e.before.data()), e.before.size());
      if (int r = dos_.Write(handle_, bytes, written)) return r;
      if (written != bytes.size()) return kDosWriteFault;
    }
    if (e.cutTo != kNoCut) {
      if (int r = dos_.Seek(handle_, static_cast<int64_t>(e.cutTo), SeekFrom::kStart, at)) return r;
      // A write of zero bytes at `cutTo` cuts the file back to its size before the write
      // lengthened it.
      if (int r = dos_.Write(handle_, {}, written)) return r;
    }
    return kDosOk;
  }
  // Absolute sector writes have no handle to commit.
  int Commit() { return sectors_ ? kDosOk : dos_.Commit(handle_); }

 private:
  // Reads what there is of the range; the count of bytes read.
  uint64_t Disk(uint64_t offset, uint64_t length, std::string& out) {
    out.assign(length, '\0');
    if (length == 0) return 0;
    std::span<uint8_t> buffer(reinterpret_cast<uint8_t*>(out.data()), out.size());
    if (sectors_) {
      // Offset 700 with length 400 spans sectors 1 and 2. Both are read, and the copy starts 188
      // bytes into them.
      const uint64_t first = offset / kSectorBytes;
      const uint64_t last = (offset + length - 1) / kSectorBytes;
      std::vector<uint8_t> whole((last - first + 1) * kSectorBytes);
      if (dos_.AbsoluteRead(name_[0], static_cast<uint32_t>(first), static_cast<uint16_t>(last - first + 1), whole,
                            true) != kDosOk)
        return 0;
      std::copy_n(whole.begin() + static_cast<long>(offset - first * kSectorBytes), length, buffer.begin());
      return length;
    }
    uint32_t at = 0, got = 0;
    // At or past the file's end on disk nothing is read, and the caller then relies on the overlay
    // alone.
    if (offset >= size_on_disk_ || dos_.Seek(handle_, static_cast<int64_t>(offset), SeekFrom::kStart, at) != kDosOk ||
        dos_.Read(handle_, buffer, got) != kDosOk)
      return 0;
    return got;
  }

  Dos& dos_;
  bool sectors_;
  std::string name_;
  DosHandle handle_ = 0;
  uint64_t size_ = 0;          // the file's size as the entries checked so far leave it
  uint64_t size_on_disk_ = 0;  // its size now
  // The bytes put back so far, by offset in the target.
  std::map<uint64_t, uint8_t> overlay_;
};

bool ReadWhole(Dos& dos, std::string_view path, std::string& bytes, int& error) {
  DosHandle h = 0;
  if ((error = dos.Open(path, OpenMode::kRead, h)) != kDosOk) return false;
  std::vector<uint8_t> chunk(kReadChunk);
  for (;;) {
    uint32_t got = 0;
    // Reading ends at the first error or at an empty read. A close error is reported only when
    // every read succeeded.
    if ((error = dos.Read(h, chunk, got)) != kDosOk) break;
    if (got == 0) break;
    bytes.append(reinterpret_cast<const char*>(chunk.data()), got);
  }
  const int closed = dos.Close(h);
  if (error == kDosOk) error = closed;
  return error == kDosOk;
}

// Whether the entry's range holds what the write put there; then the range
// is put back in `t`'s picture.
bool CheckAndPutBack(Target& t, const UndoEntry& e) {
  // A cut entry needs the picture to end exactly at the cut. Then the cut-off tail comes back;
  // with offset 1000 and 24 old bytes, the size becomes 1024.
  if (e.cut) {
    if (t.Size() != e.offset) return false;
    t.PutBack(e.offset, e.before);
    t.SetSize(e.offset + e.before.size());
    return true;
  }
  std::string now;
  // The range must hash to the CRC recorded when it was written; anything else means the target
  // has changed since.
  if (!t.Bytes(e.offset, e.afterLength, now) || Crc32(now) != e.afterCrc) return false;
  t.PutBack(e.offset, e.before);
  // The write had lengthened the file, so the picture shrinks back to its old size.
  if (e.cutTo != kNoCut) t.SetSize(e.cutTo);
  return true;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  // zlib's crc32, seeded with 0.
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string UndoFileHeader() { return std::string(kMagic); }

std::string EncodeUndoEntry(const UndoEntry& e) {
  std::string out;
  // The sector kind is chosen over the cut kind when both are set.
  out += static_cast<char>(e.sectors ? kKindSectors : e.cut ? kKindCut : kKindFile);
  Put(out, e.target.size(), 2);
  out += e.target;
  Put(out, e.offset, 8);
  Put(out, e.cutTo, 8);
  Put(out, e.before.size(), 4);
  Put(out, e.afterLength, 4);
  Put(out, e.afterCrc, 4);
  out += e.before;
  return out;
}

bool DecodeUndoFile(std::string_view bytes, std::vector<UndoEntry>& entries, std::string& why) {
  // Input shorter than the magic line yields a shorter view, which fails the comparison.
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    why = "not an undo file of this program";
    return false;
  }
  Reader in(bytes.substr(kMagic.size()));
  // A torn entry fails the decode; the entries read before it stay in `entries`.
  while (!in.Done()) {
    UndoEntry e;
    if (!DecodeEntry(in, e)) {
      why = "the undo file is cut short or damaged";
      return false;
    }
    entries.push_back(std::move(e));
  }
  return true;
}

std::string AbsoluteDosPath(Dos& dos, std::string_view path) {
  const ParsedPath parsed = ParseDosPath(path);
  const char drive = parsed.drive ? parsed.drive : dos.CurrentDrive();
  std::vector<std::string> parts;
  if (!parsed.absolute) {
    std::string current;
    // When the current directory cannot be read or is empty, the path resolves from the root.
    if (dos.CurrentDirectory(drive, current) == kDosOk && !current.empty()) {
      size_t start = 0;
      for (size_t end; (end = current.find('\\', start)) != std::string::npos; start = end + 1)
        parts.push_back(current.substr(start, end - start));
      parts.push_back(current.substr(start));
    }
  }
  for (const std::string& c : parsed.components) {
    if (c == ".") continue;
    if (c == "..") {
      // ".." at the root stays at the root. With current parts DATA, OLD and the path components
      // "..", "T.DBF", the result is C:\DATA\T.DBF.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(c);
  }
  std::string out{drive, ':'};
  for (const std::string& p : parts) out += "\\" + p;
  return out;
}

std::string UndoPathFor(Dos& dos, const std::string& directory, const std::string& name,
                        const std::string& undoDirectory) {
  std::string folder = undoDirectory.empty() ? directory : undoDirectory;
  // Never on a FAT volume under repair: its free clusters may hold what a
  // disk repair is still to find. Such undo files go to the host's C:.
  const ParsedPath parsed = ParseDosPath(folder);
  // "C:" gets no backslash at the next step, so the name is relative to C:'s current directory.
  if (undoDirectory.empty() && !dos.IsRemote(parsed.drive ? parsed.drive : dos.CurrentDrive())) folder = "C:";
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && folder.back() != ':') folder += '\\';
  const PathParts parts = SplitPath(name);
  FindState find;
  FoundFile found;
  for (int n = 1;; ++n) {
    // n=1 gives "T.undo" and n=2 gives "T.2.undo". The first name that FindFirst does not find is
    // taken, whatever its error.
    const std::string candidate = folder + parts.name + (n == 1 ? "" : "." + std::to_string(n)) + ".undo";
    if (dos.FindFirst(candidate, find, found) != kDosOk) return candidate;
  }
}

UndoWriter::~UndoWriter() {
  if (Close() != kDosOk) {
    // The entries were flushed one by one; a failed close loses none of them.
  }
}

int UndoWriter::Put(std::string_view bytes) {
  uint32_t written = 0;
  const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (int r = dos_.Write(handle_, span, written)) return r;
  // A short write counts as a write fault.
  return written == span.size() ? kDosOk : kDosWriteFault;
}

int UndoWriter::Append(const UndoEntry& entry) {
  if (handle_ == 0) {
    // The handle is reset so a later Append tries the create again.
    if (int r = dos_.Create(path_, handle_)) {
      handle_ = 0;
      return r;
    }
    started_ = true;
    if (int r = Put(UndoFileHeader())) return r;
  }
  return Put(EncodeUndoEntry(entry));
}

int UndoWriter::Close() {
  // Calling Close again does nothing, so the destructor may call it after an explicit Close.
  if (handle_ == 0) return kDosOk;
  const int r = dos_.Close(handle_);
  handle_ = 0;
  return r;
}

int RunUndo(Dos& dos, std::string_view undoPath, std::string& out) {
  std::string bytes;
  std::vector<UndoEntry> entries;
  std::string why;
  if (int error = 0; !ReadWhole(dos, undoPath, bytes, error)) {
    out += "vornhelm: " + std::string(undoPath) + ": cannot be read\n";
    return 2;
  }
  if (!DecodeUndoFile(bytes, entries, why)) {
    out += "vornhelm: " + std::string(undoPath) + ": " + why + "; nothing restored\n";
    return 2;
  }
  std::map<std::string, std::unique_ptr<Target>> targets;
  for (const UndoEntry& e : entries) {
    // The first entry for each path opens its target. Any open failure stops before a single range
    // is checked.
    auto& t = targets[e.target];
    if (t) continue;
    t = std::make_unique<Target>(dos, e);
    if (int r = t->Open()) {
      out += "vornhelm: " + e.target + ": cannot be opened for writing (DOS error " + std::to_string(r) +
             "); nothing restored\n";
      return 2;
    }
  }
  // Newest first, so each older entry is checked against the range as the newer entries leave it.
  // This is the same order the writes follow next.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (!CheckAndPutBack(*targets[e->target], *e)) {
      out += "vornhelm: " + e->target + " has changed since the repair (at byte " + std::to_string(e->offset) +
             "); nothing restored\n";
      return 1;
    }
  }
  // A failure here returns at once, after the newer entries have already been written back.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (int r = targets[e->target]->Restore(*e)) {
      out += "vornhelm: " + e->target + ": the old bytes could not be written back (DOS error " +
             std::to_string(r) + ")\n";
      return 2;
    }
  }
  // Targets are committed in the map's order of paths.
  for (auto& [name, t] : targets) {
    if (t->Commit() != kDosOk) {
      out += "vornhelm: " + name + ": the old bytes could not be flushed\n";
      return 2;
    }
    out += "restored " + name + "\n";
  }
  return 0;
}

}  // namespace vornhelm
