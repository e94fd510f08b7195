// WriteHeader: the header in memory, written in the layout of its file kind.
#include <algorithm>

#include "dbf/write_header.h"
#include "program/program.h"
#include "program/view_state.h"

namespace vornhelm {

namespace {

constexpr int kMessageWriteShort = 35;
constexpr int kMessageHeaderInvalid = 47;
constexpr int kMessageWriteInput = 48;
constexpr int kMessageUnknownKind = 49;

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
  if (!silent && !p.State(HeaderValid)) return p.ui.Confirm(kMessageHeaderInvalid, kCentred, kCentred, 0);
  if (!silent && handle == p.file.inputHandle) return p.ui.Confirm(kMessageWriteInput, kCentred, kCentred, 1);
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
      p.ui.MessageBoxApp(kMessageWriteShort);
      return 1;
    }
    p.file.recordsMovedFrom = 0;
  }
  uint32_t position = 0;
  uint32_t written = 0;
  if (p.dos.Seek(handle, 0, SeekFrom::kStart, position) != kDosOk ||
      p.dos.Write(handle, image, written) != kDosOk || written != image.size()) {
    p.ui.MessageBoxApp(kMessageWriteShort);
    return 1;
  }
  if (unknownKind) {
    p.ui.MessageBoxApp(kMessageUnknownKind);
    return 1;
  }
  p.ClearState(HeaderDirty);
  return 0;
}

}  // namespace vornhelm
