// LoadHeader: reads (or re-tests) the header, the field descriptors and the
// memo file header, running the header tests in their order between reads.
#include <algorithm>
#include <array>
#include <cstdio>

#include "access/working_file.h"
#include "dbf/data_file_access.h"
#include "dbf/load_dialect_header.h"
#include "dbf/header_tests.h"
#include "dbf/header_tests_dialect.h"
#include "dbf/memo_header.h"
#include "program/program.h"

namespace vornhelm {

namespace {

std::string Format(const char* format, const std::string& value) {
  std::string out;
  for (const char* c = format; *c; ++c) {
    if (c[0] == '%' && c[1] == 's') {
      out += value;
      ++c;
    } else {
      out += *c;
    }
  }
  return out;
}

// Finds and opens the memo file of a table with memo fields (open and check).
void OpenMemoFile(Program& p, LoadMode mode, MemoDialect dialect) {
  if (dialect == MemoDialect::kNone) return;
  // Once the output copy has its own memo file, every later load opens that one.
  const bool onCopy = p.State(OutputCopy) && !p.memo.copyPath.empty();
  const std::string path =
      onCopy ? p.memo.copyPath : MemoPathFor(p.shell.workingDirectory, p.shell.inputFileName, dialect);
  FindState find;
  FoundFile found;
  if (p.dos.FindFirst(path, find, found) != kDosOk) {
    p.DamageFlags |= NoMemoFile;
    p.file.notes.missingMemoPath = path;
    if (mode == LoadMode::kCheck)
      p.dos.ConsoleWrite(Format(" Warning: no memo file %s found with dbf file\n", path));
    return;
  }
  // The memo file open so far may hold writes (memo repair): a close that
  // fails may have lost them. Check mode only ever read it.
  if (p.memo.handle > 0 && p.dos.Close(p.memo.handle) != kDosOk && mode != LoadMode::kCheck)
    p.ui.MessageBox("Error closing memo file");
  p.memo.handle = 0;
  // Check mode never writes, so it has no reason to ask for write access;
  // nor has the input's memo file while an output copy takes every change.
  const OpenMode access =
      mode == LoadMode::kCheck || (p.State(OutputCopy) && !onCopy) ? OpenMode::kRead : OpenMode::kReadWrite;
  DosHandle handle = 0;
  if (p.dos.Open(path, access, handle) != kDosOk) {
    if (mode == LoadMode::kCheck) {
      p.dos.ConsoleWrite(Format("Cannot open memo file %s", path));
    } else {
      p.ui.MessageBox("ERROR: Cannot open memo file.");
      p.DamageFlags |= NoMemoFile;
    }
    return;
  }
  p.SetState(MemoOpen);
  p.memo.handle = handle;
  p.memo.dialect = dialect;
  p.memo.fileSize = found.size;
  p.memo.path = path;
  p.file.memoFields.clear();
}

// Reads the first 512 bytes of the open memo file and tests them.
void LoadMemoHeader(Program& p, LoadMode mode) {
  if (p.memo.buffer.empty()) {
    p.ClearState(MemoOpen);
    return;
  }
  std::fill(p.memo.buffer.begin(), p.memo.buffer.begin() + kMemoHeaderRead, 0);
  // What cannot be read stays zero, which the memo header test reports; a
  // read that fails counts as nothing read.
  const std::span<uint8_t> head = std::span(p.memo.buffer).first(kMemoHeaderRead);
  if (!WorkingFile(p).Read(0, head, Stream::kMemo).ok()) std::fill(head.begin(), head.end(), 0);
  SetUpMemoAccess(p.memo, p.memo.dialect, std::span(p.memo.buffer).first(kMemoHeaderRead));
  if (!MemoHeaderDamaged(p.memo)) return;
  if (mode == LoadMode::kCheck) {
    p.dos.ConsoleWrite(Format(
        "Memo file %s has error(s)",
        MemoPathFor(p.shell.workingDirectory, p.shell.inputFileName, p.memo.dialect)));
  } else {
    p.DamageFlags |= MemoDamaged;
  }
}

// A name byte above 0x7E is a letter of some code page, whether the table
// names one or not (GIS writers name fields in the layer's code page, UTF-8
// among them, with language driver 0): noted, not damage. Control bytes in a
// name stay damage, and a language switch keeps its own set of letters.
uint32_t TestClassicDescriptor(Program& p, const FieldDescriptor& d, const DbfHeader& header) {
  const uint32_t damage = TestDescriptor(d, p.OptionFlags, header.version);
  if (!(damage & BadFieldName) || (p.OptionFlags & kOptLanguages)) return damage;
  bool codePage = false;
  const uint32_t own = TestDialectDescriptor(d, TableDialect::kClassic, header.version, codePage);
  if (own & BadFieldName) return damage;
  p.file.notes.codePageNames |= codePage;
  return damage & ~BadFieldName;
}

void NoteMemoField(Program& p, int index) {
  const FieldDescriptor* d = p.file.fields[index];
  if (!d || d->Type() != 'M' || !p.State(MemoOpen)) return;
  // Ten digits, or in Visual FoxPro four binary bytes.
  const bool vfpBinary = p.file.layout.dialect == TableDialect::kVisualFoxPro && d->WidthByte() == 4;
  if (p.file.layout.dialect == TableDialect::kClassic || d->WidthByte() == 10 || vfpBinary)
    p.file.memoFields.push_back(index);
}

// The dBASE II descriptor walk. Returns false when the load ends early.
bool LoadDbase2(Program& p, LoadMode mode, const FileReader& from, DbfHeader& header) {
  DataFile& f = p.file;
  const bool fromFile = mode != LoadMode::kRecheck;
  uint32_t position = kDbase2HeaderSize;  // of the next descriptor
  if (fromFile) {
    f.fileKind = kKindDbase2;
    std::array<uint8_t, kDbase2HeaderSize> raw{};
    if (!from.ReadAll(0, raw)) {
      p.DamageFlags |= BadHeaderSize;
      return false;
    }
    header = DbfHeader::DecodeDbase2(raw);
  }
  p.DamageFlags |= TestDbase2Numbers(header);

  int end = -1;  // the entry index at which the list ended
  for (int i = 0; i <= static_cast<int>(kDbase2DescriptorWalk); ++i) {
    if (i == 0) {
      if (fromFile) f.fields.Ensure(0) = FieldDescriptor::DeleteFlag();
    } else if (!fromFile) {
      if (i > f.fieldCount) break;
    } else {
      uint8_t first = 0;
      const IoResult got = from.Read(position, std::span(&first, 1));
      if (got.ok() && got.count == 1 && first == kHeaderTerminator) {
        end = i;
        break;
      }
      std::array<uint8_t, kDbase2DescriptorSize> raw{};
      if (!got.ok() || got.count != 1 || !from.ReadAll(position, raw)) {
        // A short read ends the list where it stands.
        if (mode == LoadMode::kOpen) p.DamageFlags |= BadHeaderSize;
        end = i;
        break;
      }
      f.fields.Ensure(i) = FieldDescriptor::FromDbase2(raw);
      position += kDbase2DescriptorSize;
    }
    if (const FieldDescriptor* d = f.fields[i]) p.DamageFlags |= TestDbase2Descriptor(*d);
  }
  if (!fromFile) return true;

  if (end < 0) {
    p.DamageFlags |= NoHeaderEnd;
    f.fieldCount = static_cast<int>(kDbase2DescriptorWalk);
    f.terminatorByte = 0;
  } else {
    f.fieldCount = end - 1;
    f.terminatorByte = kHeaderTerminator;
    // The records begin at a fixed place; a file that cannot reach it has no data area.
    if (!from.Read(kDbase2HeaderLength, {}).ok()) {
      p.DamageFlags |= BadHeaderSize;
      return false;
    }
  }
  p.DamageFlags |= TestDbase2FieldCount(f.fieldCount);
  return true;
}

// A terminator of 0x0A or 0x00 ends a header whose fields fill the record
// exactly: what some writers put there, not a header that lost its end.
bool OddTerminatorAccepted(Program& p, bool read, const DbfHeader& header) {
  const DataFile& f = p.file;
  if (!read || !IsOddTerminator(f.terminatorByte)) return false;
  uint32_t sum = 0;
  for (int i = 1; i <= f.fieldCount; ++i) sum += FieldWidth(p, i);
  if (sum + 1 != header.recordLength) return false;
  p.file.notes.oddTerminator = true;
  return true;
}

// Clipper writes a character field wider than 255 with the high byte of its
// width in the decimals byte. Taken so only when the table needs it: some
// character field has that byte set, and the widths fill the record with
// it and do not without it.
bool NeedsLongCharacterWidths(const DataFile& f, uint32_t recordLength) {
  uint32_t narrow = 1, wide = 1;
  bool anyHighByte = false;
  for (int i = 1; i <= f.fieldCount; ++i)
    if (const FieldDescriptor* d = f.fields[static_cast<size_t>(i)]) {
      narrow += d->Width(false);
      wide += d->Width(true);
      anyHighByte |= d->Type() == 'C' && d->Decimals() != 0;
    }
  return anyHighByte && narrow != recordLength && wide == recordLength;
}

// The descriptor walk of every other layout. Returns false when the load ends early.
bool LoadDescriptors(Program& p, LoadMode mode, const FileReader& from, const DbfHeader& header) {
  DataFile& f = p.file;
  const bool fromFile = mode != LoadMode::kRecheck;
  f.limits = LimitsFor(p.OptionFlags, header.version);
  uint32_t entries = 0;
  p.DamageFlags |= TestHeaderSizes(header, f.limits, fromFile ? from.size() : f.fileSize, entries);
  f.fieldCount = static_cast<int>(DescriptorCount(header.headerLength));
  f.memoFields.clear();

  for (uint32_t i = 0; i < entries; ++i) {
    if (fromFile) {
      if (i == 0) {
        f.fields.Ensure(0) = FieldDescriptor::DeleteFlag();
      } else {
        std::array<uint8_t, kDescriptorSize> raw{};
        if (!from.ReadAll(i * kDescriptorSize, raw)) {
          p.DamageFlags |= BadHeaderSize;
          return false;
        }
        f.fields.Ensure(i).bytes = raw;
      }
    }
    const FieldDescriptor* d = f.fields[i];
    if (!d) continue;
    p.DamageFlags |= TestClassicDescriptor(p, *d, header);
    NoteMemoField(p, static_cast<int>(i));
  }
  if (fromFile) f.notes.longCharWidths = !p.Option(kOptClipper) && NeedsLongCharacterWidths(f, header.recordLength);

  if (fromFile) {
    const uint32_t remainder = HeaderRemainder(header.headerLength);
    if (remainder == 1 || remainder == 2) {
      uint8_t byte = 0;
      const IoResult got = from.Read(entries * kDescriptorSize, std::span(&byte, 1));
      const bool read = got.ok() && got.count == 1;
      f.terminatorByte = read ? byte : 0;
      if (f.terminatorByte != kHeaderTerminator && !OddTerminatorAccepted(p, read, header))
        p.DamageFlags |= NoHeaderEnd;
    } else {
      p.DamageFlags |= NoHeaderEnd;
    }
    f.fileKind = FileKindFor(remainder, header.version, f.fileKind);
  } else if (f.terminatorByte != kHeaderTerminator && !OddTerminatorAccepted(p, true, header)) {
    p.DamageFlags |= NoHeaderEnd;
  }
  return true;
}

}  // namespace

int LoadHeader(Program& p, LoadMode mode) {
  return LoadHeaderFrom(p, mode, WorkingFile(p).Reader(Stream::kInput));
}

int LoadHeaderFrom(Program& p, LoadMode mode, const FileReader& from) {
  DataFile& f = p.file;
  const bool fromFile = mode != LoadMode::kRecheck;
  p.DamageFlags &= ~(HeaderDamageMask | MemoDamaged);

  if (mode == LoadMode::kOpen) {
    p.DamageFlags &= ~NoMemoFile;
    p.ClearState(MemoOpen);
    ReleaseRecordStructures(p, true);
    // Nothing of the file loaded before may outlive a load that fails.
    f.fileHeader = f.workingHeader = DbfHeader{};
  }
  DbfHeader& header = fromFile ? f.fileHeader : f.workingHeader;
  if (fromFile) {
    std::array<uint8_t, kHeaderRecordSize> raw{};
    if (!from.ReadAll(0, raw)) {
      if (mode == LoadMode::kOpen) p.ui.MessageBox("Unable to read header. File too small to salvage.");
      return kHeaderUnreadable;
    }
    header = DbfHeader::Decode(raw);
    f.fields.ClearAll();
    f.notes = {};
    DetectLayout(p, from, header);
    f.fields.dialect = f.layout.dialect;
  }
  ++f.fieldGeneration;
  const bool ownLayout = f.layout.scanned;

  // A layout of its own names its memo file by its fields: opened after them.
  // python3-dbf writes FoxPro tables without memo fields with version byte 0
  // but the FoxPro backlink: the layout names them where the byte does not.
  const bool foxProByItsBacklink = header.version == 0 && ownLayout && header.headerLength > kHeaderRecordSize + 2;
  if (f.layout.dialect == TableDialect::kClassic && !foxProByItsBacklink) p.DamageFlags |= TestVersion(header.version);
  if (!ownLayout) {
    if (fromFile) OpenMemoFile(p, mode, MemoDialectFor(header.version));
    if (p.State(MemoOpen)) LoadMemoHeader(p, mode);
  }

  const bool complete = header.version == kVersionDbase2 ? LoadDbase2(p, mode, from, header)
                        : ownLayout                      ? LoadScannedDescriptors(p, mode, from, header)
                                                         : LoadDescriptors(p, mode, from, header);
  if (ownLayout && complete) {
    if (fromFile) OpenMemoFile(p, mode, MemoDialectOfLayout(p, header.version));
    if (p.State(MemoOpen)) LoadMemoHeader(p, mode);
    for (int i = 1; i <= f.fieldCount; ++i) NoteMemoField(p, i);
  }
  if (complete) {
    // Year, month and day of zero: no date was written, which is no damage.
    if (IsDateOfZeros(header)) f.notes.zeroDate = true;
    else p.DamageFlags |= TestUpdateDate(header);
  }

  if (fromFile) {
    f.workingHeader = f.fileHeader;
    if (mode == LoadMode::kOpen && p.State(MemoOpen)) f.memoFieldCursor = 0;
  }
  if (p.DamageFlags & HeaderDamageMask) {
    p.ClearState(HeaderValid);
    if (mode != LoadMode::kCheck) p.ui.StatusLine("error(s) in header");
  } else {
    p.SetState(HeaderValid);
  }
  if (mode == LoadMode::kOpen || !p.State(RecordBuffersReady)) {
    if (!p.State(HeaderValid) || SetUpRecordStructures(p) != 0) ReleaseRecordStructures(p, true);
  }
  if (mode != LoadMode::kCheck) p.ui.RefreshInformationPanel();
  return static_cast<int>(p.DamageFlags & HeaderDamageMask);
}

}  // namespace vornhelm
