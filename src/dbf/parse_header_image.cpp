// ParseHeaderImage: takes the header back from bytes the byte editor changed
// in the view buffer. LoadHeader in re-check mode tests the result.
#include <algorithm>
#include <array>

#include "dbf/table_dialect.h"
#include "dbf/load_dialect_header.h"
#include "program/program.h"

namespace vornhelm {

namespace {

// The image bytes at [offset, offset + N), zero past its end.
template <size_t N>
std::array<uint8_t, N> ImageBytes(std::span<const uint8_t> image, size_t offset) {
  std::array<uint8_t, N> out{};
  if (offset < image.size())
    std::copy_n(image.begin() + offset, std::min(N, image.size() - offset), out.begin());
  return out;
}

uint8_t ImageByte(std::span<const uint8_t> image, size_t offset) {
  return offset < image.size() ? image[offset] : 0;
}

// The descriptor of entry i: the one in memory, or a new one.
FieldDescriptor& EntryFor(Program& p, size_t i) {
  if (!p.State(RecordBuffersReady)) p.file.fields.Clear(i);
  return p.file.fields.Ensure(i);
}

void ParseDbase2(Program& p, std::span<const uint8_t> image) {
  DataFile& f = p.file;
  f.fileKind = kKindDbase2;
  f.workingHeader = DbfHeader::DecodeDbase2(ImageBytes<kDbase2HeaderSize>(image, 0));
  EntryFor(p, 0) = FieldDescriptor::DeleteFlag();
  int found = 0;
  bool ended = false;
  for (size_t i = 1; i <= kDbase2DescriptorWalk; ++i) {
    const size_t offset = kDbase2HeaderSize + kDbase2DescriptorSize * (i - 1);
    if (ImageByte(image, offset) == kHeaderTerminator) {
      ended = true;
      break;
    }
    EntryFor(p, i) = FieldDescriptor::FromDbase2(ImageBytes<kDbase2DescriptorSize>(image, offset));
    ++found;
  }
  f.fieldCount = found;
  if (!ended) p.DamageFlags |= NoHeaderEnd;
}

void ParsePlain(Program& p, std::span<const uint8_t> image) {
  DataFile& f = p.file;
  f.workingHeader = DbfHeader::Decode(ImageBytes<kHeaderRecordSize>(image, 0));
  const uint16_t length = f.workingHeader.headerLength;
  const uint32_t n = DescriptorCount(length);
  uint32_t last = 16;
  if (n < 1 || n > LimitsFor(p.OptionFlags, f.workingHeader.version).mostFields) {
    p.DamageFlags |= BadFieldCount;
  } else {
    f.fieldCount = static_cast<int>(n);
    last = n;
  }
  EntryFor(p, 0) = FieldDescriptor::DeleteFlag();
  for (uint32_t i = 1; i <= last; ++i)
    EntryFor(p, i).bytes = ImageBytes<kDescriptorSize>(image, kDescriptorSize * i);
  const uint32_t remainder = HeaderRemainder(length);
  if (remainder != 1 && remainder != 2) return;
  f.fileKind = FileKindFor(remainder, f.workingHeader.version, f.fileKind);
  f.terminatorByte = ImageByte(image, kDescriptorSize * (last + 1));
  if (f.terminatorByte != kHeaderTerminator) p.DamageFlags |= NoHeaderEnd;
}

// A header of a scanned layout (Visual FoxPro, dBASE 7, a backlink): the
// descriptors up to the 0x0D, in that layout.
void ParseScanned(Program& p, std::span<const uint8_t> image, const TableLayout& layout) {
  DataFile& f = p.file;
  f.workingHeader = DbfHeader::Decode(ImageBytes<kHeaderRecordSize>(image, 0));
  f.layout = layout;
  f.fields.dialect = layout.dialect;
  const size_t length = std::min<size_t>(image.size(), f.workingHeader.headerLength);
  f.headerImage.assign(image.begin(), image.begin() + static_cast<ptrdiff_t>(length));
  if (!p.State(RecordBuffersReady)) f.fields.ClearAll();
  ScanDescriptors(f, f.workingHeader.headerLength);
  f.fileKind = FileKindFor(1, f.workingHeader.version, f.fileKind);
}

}  // namespace

void ParseHeaderImage(Program& p, const uint8_t* image, size_t imageLength) {
  const std::span<const uint8_t> bytes(image, imageLength);
  const TableLayout layout = LayoutOf(bytes);
  if (ImageByte(bytes, 0) == kVersionDbase2) ParseDbase2(p, bytes);
  else if (layout.scanned) ParseScanned(p, bytes, layout);
  else ParsePlain(p, bytes);
  ++p.file.fieldGeneration;
}

}  // namespace vornhelm
