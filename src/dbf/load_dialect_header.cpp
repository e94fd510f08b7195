/*
 * Loads the field descriptors of tables whose layout can only be told from the header bytes.
 * DetectLayout runs first: it reads the header image and sets DataFile::layout. ScanDescriptors
 * and LoadScannedDescriptors then walk descriptors of the layout's size from its start, converting
 * each into the classic form in the field table. MemoDialectOfLayout then reads those fields and
 * the version byte to choose the memo layout.
 */
#include "dbf/load_dialect_header.h"

#include <algorithm>

#include "dbf/header_tests.h"
#include "dbf/header_tests_dialect.h"
#include "dbf/memo_header.h"
#include "program/program.h"

namespace vornhelm {

namespace {

// Entries run from 1 to fieldCount because entry 0 is the deletion flag; empty slots add nothing,
// and the Clipper option changes how Width reads a width.
uint32_t SumOfWidths(const DataFile& f, bool clipper) {
  uint32_t sum = 0;
  for (int i = 1; i <= f.fieldCount; ++i)
    if (const FieldDescriptor* d = f.fields[static_cast<size_t>(i)]) sum += d->Width(clipper);
  return sum;
}

}  // namespace

bool ScanDescriptors(DataFile& f, uint16_t headerLength) {
  const std::vector<uint8_t>& image = f.headerImage;
  const size_t start = f.layout.descriptorStart, size = f.layout.descriptorSize;
  // The walk never passes the image, which is shorter than the header length when the file or the
  // read was short.
  const size_t end = std::min<size_t>(image.size(), headerLength);
  f.fields.Ensure(0) = FieldDescriptor::DeleteFlag();
  uint32_t n = 0;
  bool seen = false;
  // With start 32, size 32 and header length 97, descriptors sit at 32 and 64 and the terminator
  // at 96, giving n = 2 and true.
  for (size_t at = start; at < end; at += size) {
    if (image[at] == kHeaderTerminator) {
      seen = true;
      break;
    }
    // A descriptor cut off by the end, or one more than the field table holds, ends the walk as if
    // no terminator had been found.
    if (at + size > end || n + 1 >= kFieldTableSize) break;
    ++n;
    ToClassicDescriptor(f.layout, std::span(image).subspan(at, size),
                        std::span<uint8_t, kDescriptorSize>(f.fields.Ensure(n).bytes));
  }
  f.fieldCount = static_cast<int>(n);
  f.terminatorByte = seen ? kHeaderTerminator : 0;
  return seen;
}

void DetectLayout(Program& p, const FileReader& from, const DbfHeader& header) {
  DataFile& f = p.file;
  f.layout = {};
  f.headerImage.clear();
  // dBASE II has its own header form and its own descriptor walk, so no image is read for it.
  if (header.version == kVersionDbase2) return;
  const uint32_t remainder = HeaderRemainder(header.headerLength);
  // A version the classic test accepts, with a header length whose remainder and descriptor count
  // fit the classic form, stays classic without reading the header.
  if (TestVersion(header.version) == 0 && (remainder == 1 || remainder == 2) &&
      DescriptorCount(header.headerLength) > 0)
    return;
  const uint32_t length = std::min<uint32_t>(header.headerLength, from.size());
  f.headerImage.assign(length, 0);
  const IoResult read = from.Read(0, f.headerImage);
  f.headerImage.resize(read.ok() ? read.count : 0);
  f.layout = LayoutOf(f.headerImage);
  if (!f.layout.scanned) f.headerImage.clear();
}

bool LoadScannedDescriptors(Program& p, LoadMode mode, const FileReader& from, const DbfHeader& header) {
  DataFile& f = p.file;
  const bool fromFile = mode != LoadMode::kRecheck;
  const bool clipper = p.Option(kOptClipper);
  f.limits = LimitsForLayout(f.layout, p.OptionFlags, header.version);
  p.DamageFlags |= TestScannedSizes(header, f.limits, fromFile ? from.size() : f.fileSize);
  f.memoFields.clear();
  // In recheck mode nothing is read: the fields, count and terminator loaded before are tested
  // again.
  if (fromFile) {
    // The image is clipped to the file size, so a header length past the end of the file ends the
    // load here.
    if (f.headerImage.size() < header.headerLength) {
      p.DamageFlags |= BadHeaderSize;
      return false;
    }
    const bool seen = ScanDescriptors(f, header.headerLength);
    f.notes.noFields = seen && f.fieldCount == 0;
    // Without fields a record is its deletion flag alone.
    if (f.notes.noFields && header.recordLength != 1) p.DamageFlags |= BadFieldCount;
    f.fileKind = FileKindFor(1, header.version, f.fileKind);
  }
  p.DamageFlags |= TestScannedFieldCount(static_cast<uint32_t>(f.fieldCount), f.limits,
                                         f.terminatorByte == kHeaderTerminator);
  for (int i = 1; i <= f.fieldCount; ++i)
    if (const FieldDescriptor* d = f.fields[static_cast<size_t>(i)])
      p.DamageFlags |= TestDialectDescriptor(*d, f.layout.dialect, header.version, f.notes.codePageNames);
  // The layouts of today's writers keep the record length the sum of the
  // widths; one that is not has lost track of its fields.
  const bool keepsSum = f.layout.dialect == TableDialect::kVisualFoxPro || f.layout.dialect == TableDialect::kDbase7;
  // Checked only once a terminator was found and the record length is not already damaged: widths
  // 10 and 8 need a record length of 19, one byte for the deletion flag.
  if (keepsSum && !(p.DamageFlags & BadRecordLength) && f.terminatorByte == kHeaderTerminator &&
      SumOfWidths(f, clipper) + 1 != header.recordLength)
    p.DamageFlags |= BadRecordLength;
  return true;
}

MemoDialect MemoDialectOfLayout(const Program& p, uint8_t version) {
  const DataFile& f = p.file;
  switch (f.layout.dialect) {
    case TableDialect::kClassic: return MemoDialectFor(version);
    case TableDialect::kVisualFoxPro:
      // Here the memo file follows the fields: any memo-type field calls for a FoxPro memo file.
      for (int i = 1; i <= f.fieldCount; ++i)
        if (const FieldDescriptor* d = f.fields[static_cast<size_t>(i)])
          if (IsMemoType(d->Type(), f.layout.dialect)) return MemoDialect::kFoxPro;
      return MemoDialect::kNone;
    case TableDialect::kDbase7: return version & kVersionMemoBit ? MemoDialect::kDbase4 : MemoDialect::kNone;
    case TableDialect::kDbase4Family:
      // This one version byte takes the dBASE III memo form within this family.
      if (version == 0xFB) return MemoDialect::kDbase3;
      return VersionAnnouncesMemo(f.layout.dialect, version) ? MemoDialect::kDbase4 : MemoDialect::kNone;
  }
  return MemoDialect::kNone;
}

}  // namespace vornhelm
