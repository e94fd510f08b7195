/*
 * Copies at construction the header, occupied field slots, dialect, limits, layout, header image,
 * terminator and the header damage and state bits; Restore writes them back.
 */
#include "screens/header_before.h"

#include "dbf/data_file_access.h"

namespace vornhelm {

HeaderBefore::HeaderBefore(const Program& p)
    : header_(p.file.workingHeader),
      fieldCount_(p.file.fieldCount),
      fileKind_(p.file.fileKind),
      limits_(p.file.limits),
      layout_(p.file.layout),
      dialect_(p.file.fields.dialect),
      headerImage_(p.file.headerImage),
      terminator_(p.file.terminatorByte),
      damage_(p.DamageFlags & kHeaderBits),
      state_(p.StateFlags & kStateBits) {
  // Only occupied slots are kept, each with its index.
  for (size_t i = 0; i < kFieldTableSize; ++i)
    if (const FieldDescriptor* d = p.file.fields[i]) fields_.emplace_back(i, *d);
}

void HeaderBefore::Restore(Program& p) const {
  // The record structures are released first, as they are built from the fields about to be
  // replaced.
  ReleaseRecordStructures(p, true);
  DataFile& f = p.file;
  f.workingHeader = header_;
  for (const auto& [i, d] : fields_) f.fields.Ensure(i) = d;
  f.fields.dialect = dialect_;
  f.fieldCount = fieldCount_;
  // Bumped as the header construction does whenever the field table changes.
  ++f.fieldGeneration;
  f.fileKind = fileKind_;
  f.limits = limits_;
  f.layout = layout_;
  f.headerImage = headerImage_;
  f.terminatorByte = terminator_;
  // Only the masked bits are replaced; other damage and state bits keep their present values.
  p.DamageFlags = (p.DamageFlags & ~kHeaderBits) | damage_;
  p.StateFlags = (p.StateFlags & ~kStateBits) | state_;
  // A restored RecordBuffersReady is cleared and the structures set up again, so they match the
  // restored fields.
  if (p.State(RecordBuffersReady)) {
    p.ClearState(RecordBuffersReady);
    SetUpRecordStructures(p);
  }
}

}  // namespace vornhelm
