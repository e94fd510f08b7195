// WriteHeader: the header in memory, written in the layout of its file kind.
#include <algorithm>

#include "dbf/write_header.h"
#include "program/program.h"
#include "program/view_state.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

bool KnownKind(int kind) {
  return kind == kKindDbase2 || kind == kKindTwoByteEnd || kind == kKindDbase4 ||
         kind == kKindPlain || kind == kKindFoxPro;
}

// Descriptors 1..field count, bounded by the table.
int WrittenFieldCount(const DataFile& f) {
  return std::clamp(f.fieldCount, 0, static_cast<int>(kFieldTableSize) - 1);
}

// Moves the records (everything from `from` to the end of the working
// file) so that they begin at `to`, and cuts or extends the file to match.
int MoveRecords(Program& p, DosHandle h, uint32_t from, uint32_t to) {
  const uint32_t size = p.file.fileSize;
  if (from > size || from == to) return 0;
  const uint32_t amount = size - from;
  std::vector<uint8_t> piece(kDataBufferSize);
  // Forward moves copy from the end backwards, so no byte is read after it
  // was overwritten.
  for (uint32_t done = 0; done < amount;) {
    const uint32_t n = std::min<uint32_t>(kDataBufferSize, amount - done);
    const uint32_t offset = to > from ? amount - done - n : done;
    uint32_t at = 0, got = 0, written = 0;
    if (p.dos.Seek(h, from + offset, SeekFrom::kStart, at) != kDosOk ||
        p.dos.Read(h, std::span(piece).first(n), got) != kDosOk || got != n ||
        p.dos.Seek(h, to + offset, SeekFrom::kStart, at) != kDosOk ||
        p.dos.Write(h, std::span(piece).first(n), written) != kDosOk || written != n)
      return 1;
    done += n;
  }
  uint32_t at = 0, written = 0;
  if (to < from && (p.dos.Seek(h, to + amount, SeekFrom::kStart, at) != kDosOk || p.dos.Write(h, {}, written) != kDosOk))
    return 1;
  p.file.fileSize = to + amount;
  return 0;
}

// The first `size` bytes at `at` of the image as read, zeros past its end.
std::vector<uint8_t> OldSlot(const std::vector<uint8_t>& old, size_t at, size_t size) {
  std::vector<uint8_t> slot(size, 0);
  if (at < old.size()) std::copy_n(old.begin() + static_cast<ptrdiff_t>(at), std::min(size, old.size() - at), slot.begin());
  return slot;
}

// dBASE 7 keeps names of up to 31 bytes, memory their first ten: a name
// that still begins the same is left whole.
void PutDbase7Descriptor(const FieldDescriptor& d, std::vector<uint8_t>& slot) {
  const std::string name = d.Name().substr(0, 10);
  const std::string kept(slot.begin(), slot.begin() + 10);
  const bool same = kept.compare(0, name.size(), name) == 0 && (name.size() == 10 || kept[name.size()] == 0);
  if (!same) {
    std::fill_n(slot.begin(), 32, 0);
    std::copy(name.begin(), name.end(), slot.begin());
  }
  slot[32] = d.Type();
  slot[33] = d.WidthByte();
  slot[34] = d.Decimals();
}

// A header of a scanned layout (Visual FoxPro, dBASE 7, a backlink) written
// in that layout: the bytes as read, with the header record and the
// descriptors from memory laid over them, and what followed the 0x0D
// (backlink, properties) kept.
std::vector<uint8_t> ScannedHeaderImage(const DataFile& f) {
  const size_t start = f.layout.descriptorStart, size = f.layout.descriptorSize;
  const std::vector<uint8_t>& old = f.headerImage;
  size_t oldEnd = start;
  while (oldEnd < old.size() && old[oldEnd] != kHeaderTerminator) oldEnd += size;
  const int n = WrittenFieldCount(f);
  std::vector<uint8_t> image = OldSlot(old, 0, start);
  f.workingHeader.Encode(std::span(image).first<kHeaderRecordSize>());
  for (int i = 1; i <= n; ++i) {
    const size_t at = start + size * static_cast<size_t>(i - 1);
    std::vector<uint8_t> slot = at < oldEnd ? OldSlot(old, at, size) : std::vector<uint8_t>(size, 0);
    if (const FieldDescriptor* d = f.fields[static_cast<size_t>(i)]) {
      if (size == kDescriptorSize) std::copy(d->bytes.begin(), d->bytes.end(), slot.begin());
      else PutDbase7Descriptor(*d, slot);
    }
    image.insert(image.end(), slot.begin(), slot.end());
  }
  image.push_back(kHeaderTerminator);
  if (oldEnd < old.size()) image.insert(image.end(), old.begin() + static_cast<ptrdiff_t>(oldEnd) + 1, old.end());
  // The records begin at the header length: the image never runs into them.
  image.resize(std::max<size_t>(f.workingHeader.headerLength, start + size * static_cast<size_t>(n) + 1), 0);
  return image;
}

}  // namespace

std::vector<uint8_t> WrittenHeaderImage(const Program& p, bool& unknownKind) {
  const DataFile& f = p.file;
  std::vector<uint8_t> image;
  unknownKind = false;
  const int n = WrittenFieldCount(f);
  if (f.fileKind == kKindDbase2) {
    image.resize(kDbase2HeaderSize + kDbase2DescriptorSize * n);
    f.workingHeader.EncodeDbase2(std::span(image).first<kDbase2HeaderSize>());
    for (int i = 1; i <= n; ++i) {
      const FieldDescriptor empty;
      const FieldDescriptor* d = f.fields[i] ? f.fields[i] : &empty;
      d->EncodeDbase2(
          std::span(image).subspan(kDbase2HeaderSize + kDbase2DescriptorSize * (i - 1)).first<kDbase2DescriptorSize>());
    }
    image.push_back(kHeaderTerminator);
    // Fill up to offset 521; a list longer than 32 fields gets no fill.
    image.resize(std::max<size_t>(image.size(), kDbase2HeaderLength), 0);
    return image;
  }
  if (f.layout.scanned) return ScannedHeaderImage(f);
  image.resize(kHeaderRecordSize + kDescriptorSize * n);
  f.workingHeader.Encode(std::span(image).first<kHeaderRecordSize>());
  for (int i = 1; i <= n; ++i)
    if (const FieldDescriptor* d = f.fields[i])
      std::copy(d->bytes.begin(), d->bytes.end(), image.begin() + kDescriptorSize * i);
  if (!KnownKind(f.fileKind)) {
    unknownKind = true;
    return image;
  }
  image.push_back(kHeaderTerminator);
  if (f.fileKind == kKindTwoByteEnd) image.push_back(0x00);
  return image;
}

int AskHeaderWrite(Program& p, DosHandle handle, bool silent) {
  if (!silent && !p.State(HeaderValid))
    return p.ui.Confirm(msg::kWriteInvalidHeaderQuestion, kCentred, kCentred, 0);
  if (!silent && handle == p.file.inputHandle)
    return p.ui.Confirm(msg::kWriteHeaderQuestion, kCentred, kCentred, 1);
  return kConfirmYes;
}

int WriteHeader(Program& p, DosHandle handle, bool silent) {
  if (!p.State(HeaderDirty)) return 0;
  if (AskHeaderWrite(p, handle, silent) != kConfirmYes) {
    p.ClearState(HeaderDirty);
    return 1;
  }
  return StoreHeader(p, handle, silent);
}

int StoreHeader(Program& p, DosHandle handle, bool silent) {
  bool unknownKind = false;
  const std::vector<uint8_t> image = WrittenHeaderImage(p, unknownKind);
  // A header that grew or shrank in the header editor: its records follow it
  // rather than being overwritten or left behind a gap.
  if (!silent && handle == p.file.workHandle && p.file.recordsMovedFrom != 0) {
    if (MoveRecords(p, handle, p.file.recordsMovedFrom, p.file.workingHeader.headerLength) != 0) {
      p.ui.MessageBoxApp(msg::kWriteFailed);
      return 1;
    }
    p.file.recordsMovedFrom = 0;
  }
  uint32_t position = 0;
  uint32_t written = 0;
  if (p.dos.Seek(handle, 0, SeekFrom::kStart, position) != kDosOk ||
      p.dos.Write(handle, image, written) != kDosOk || written != image.size()) {
    p.ui.MessageBoxApp(msg::kWriteFailed);
    return 1;
  }
  if (unknownKind) {
    p.ui.MessageBoxApp(msg::kUnknownFileKind);
    return 1;
  }
  p.ClearState(HeaderDirty);
  return 0;
}

}  // namespace vornhelm
