/*
 * Edits the working header's field descriptors in place. A width takes one byte, or, for a
 * character field when LongCharacterWidths holds, a little-endian 16-bit value at bytes 16 and 17.
 * SplitField and JoinField shift descriptors among the 1-based slots, change headerLength by 32
 * per descriptor gained or lost, mark the header dirty and end with RenewRecordStructures. Neither
 * writes recordLength, since the two fields involved keep their combined width.
 */
#include "repair/header_fields.h"

#include "dbf/data_file_access.h"
#include "program/program.h"

namespace vornhelm {

void StoreFieldWidth(const Program& p, FieldDescriptor& d, uint32_t width) {
  if (LongCharacterWidths(p) && d.Type() == 'C') PutLe16(&d.bytes[16], static_cast<uint16_t>(width));
  else d.SetWidth(static_cast<uint8_t>(width));
}

void RenewRecordStructures(Program& p) {
  ++p.file.fieldGeneration;
  ReleaseRecordStructures(p, false);
  SetUpRecordStructures(p);
}

void SplitField(Program& p, int row, uint32_t width) {
  DataFile& f = p.file;
  const int n = f.fieldCount;
  FieldDescriptor added;
  added.SetName("FIELD" + std::to_string(n + 1));
  added.SetType('C');
  StoreFieldWidth(p, added, width);
  // Slots above row move up one, starting from the top, so no descriptor is overwritten before it
  // has been copied.
  for (int i = n; i > row; --i) {
    const FieldDescriptor moved = f.fields.Ensure(static_cast<size_t>(i));
    f.fields.Ensure(static_cast<size_t>(i + 1)) = moved;
  }
  f.fields.Ensure(static_cast<size_t>(row + 1)) = added;
  FieldDescriptor& split = f.fields.Ensure(static_cast<size_t>(row));
  // FieldWidth still reads the unchanged descriptor, so a width of 20 split at 8 leaves 12.
  StoreFieldWidth(p, split, FieldWidth(p, row) - width);
  f.fieldCount = n + 1;
  f.workingHeader.headerLength = static_cast<uint16_t>(f.workingHeader.headerLength + 32);
  p.SetState(HeaderDirty);
  RenewRecordStructures(p);
}

std::string JoinField(Program& p, int row) {
  DataFile& f = p.file;
  // Both refusals come before any change, so a refused join leaves the header as it was and not
  // marked dirty.
  if (row <= 1) return "ERROR: Cannot delete first field.";
  const uint32_t joined = FieldWidth(p, row - 1) + FieldWidth(p, row);
  if (joined >= 256) return "ERROR: Cannot join fields, combined length too long.";
  StoreFieldWidth(p, f.fields.Ensure(static_cast<size_t>(row - 1)), joined);
  const int n = f.fieldCount;
  for (int i = row; i < n; ++i) {
    const FieldDescriptor moved = f.fields.Ensure(static_cast<size_t>(i + 1));
    f.fields.Ensure(static_cast<size_t>(i)) = moved;
  }
  // Slot n now holds a duplicate of slot n-1 and is cleared.
  f.fields.Clear(static_cast<size_t>(n));
  f.fieldCount = n - 1;
  f.workingHeader.headerLength = static_cast<uint16_t>(f.workingHeader.headerLength - 32);
  p.SetState(HeaderDirty);
  RenewRecordStructures(p);
  return {};
}

}  // namespace vornhelm
