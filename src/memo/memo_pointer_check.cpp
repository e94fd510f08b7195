/*
 * Locates the fields that hold memo pointers from each descriptor's type and width and the table
 * dialect, and reads a pointer either as digits behind leading spaces or as four little-endian
 * bytes. CountPointersPastMemoEnd needs an open memo, a valid header and a positive block size. It
 * lays out the pointer fields' offsets once, then walks each whole record, counting a record when
 * any of its pointers names a block the memo file does not cover.
 */
#include "memo/memo_pointer_check.h"

#include <algorithm>
#include <vector>

#include "dbf/each_record.h"
#include "dbf/data_file_access.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr uint32_t kDigitPointerWidth = 10;
constexpr uint32_t kBinaryPointerWidth = 4;

struct PointerField {
  uint32_t offset, width;
};

}  // namespace

uint32_t MemoPointerOf(std::span<const uint8_t> field) {
  // A four-byte field is read as binary. Every other width is read as text: leading spaces are
  // skipped and digits are taken up to the first other byte, so "  12AB" gives 12 and a blank
  // field gives 0.
  if (field.size() == kBinaryPointerWidth) return Le32(field.data());
  uint32_t value = 0;
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return value;
}

bool HoldsMemoPointer(TableDialect dialect, uint8_t type, uint32_t width) {
  // Only width 10, or width 4 in Visual FoxPro, can hold a pointer.
  if (width != kDigitPointerWidth && !(width == kBinaryPointerWidth && dialect == TableDialect::kVisualFoxPro))
    return false;
  // M and G fields qualify in any dialect. P and W qualify only in Visual FoxPro, and B only in
  // dBASE 7 and the dBASE IV family.
  if (type == 'M' || type == 'G') return true;
  if (dialect == TableDialect::kVisualFoxPro) return type == 'P' || type == 'W';
  return type == 'B' && (dialect == TableDialect::kDbase7 || dialect == TableDialect::kDbase4Family);
}

bool HasBinaryMemoFields(const Program& p) {
  const DataFile& f = p.file;
  // Descriptors are indexed from 1, and a missing descriptor is skipped.
  for (int i = 1; i <= f.fieldCount; ++i)
    if (const FieldDescriptor* d = f.fields[static_cast<size_t>(i)])
      if (d->WidthByte() == kBinaryPointerWidth && HoldsMemoPointer(f.layout.dialect, d->Type(), kBinaryPointerWidth))
        return true;
  return false;
}

uint32_t CountPointersPastMemoEnd(Program& p) {
  const DataFile& f = p.file;
  // Returning early also keeps the block size used in the division below positive.
  if (!p.State(MemoOpen) || !p.State(HeaderValid) || p.memo.blockSize <= 0) return 0;
  const DbfHeader& h = f.workingHeader;
  std::vector<PointerField> fields;
  // Offset 0 is the deletion flag.
  uint32_t offset = 1;
  for (int i = 1; i <= f.fieldCount; ++i) {
    const FieldDescriptor* d = f.fields[static_cast<size_t>(i)];
    if (!d) continue;
    const uint32_t width = d->Width(LongCharacterWidths(p));
    // A pointer field that would run past the record length is left out, so the subspan below
    // stays inside the record.
    if (HoldsMemoPointer(f.layout.dialect, d->Type(), width) && offset + width <= h.recordLength)
      fields.push_back({offset, width});
    offset += width;
  }
  if (fields.empty() || h.recordLength == 0) return 0;
  // A last block the file holds only in part still holds the last memo:
  // writers do not pad the file to a whole block.
  const uint32_t blockSize = static_cast<uint32_t>(p.memo.blockSize);
  // The block count is rounded up: 6401 bytes with 64-byte blocks give 101 blocks, so block 100
  // still counts as inside and 101 as past the end.
  const uint64_t blocksInFile = (uint64_t{p.memo.fileSize} + blockSize - 1) / blockSize;
  uint32_t bad = 0;
  ForEachRecord(p, LastRecord::kWholeOnly, [&](uint32_t, std::span<const uint8_t> record) {
    for (const PointerField& field : fields)
      if (const uint32_t block = MemoPointerOf(record.subspan(field.offset, field.width));
          block != 0 && block >= blocksInFile) {
        ++bad;
        break;
      }
    return true;
  });
  return bad;
}

}  // namespace vornhelm
