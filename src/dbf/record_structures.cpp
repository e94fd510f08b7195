// The per-record structures: the record buffer, and the field descriptors
// that FieldTable points at.
#include "dbf/data_file_access.h"
#include "program/program.h"

namespace vornhelm {

uint32_t FieldWidth(const Program& p, int i) {
  const FieldDescriptor* d = p.file.fields[static_cast<size_t>(i)];
  return d ? d->Width(LongCharacterWidths(p)) : 0;
}

bool LongCharacterWidths(const Program& p) { return p.Option(kOptClipper) || p.file.notes.longCharWidths; }

uint32_t RecordTestOptions(const Program& p) {
  return p.OptionFlags | (p.file.notes.longCharWidths ? kOptClipper : 0u);
}

int SetUpRecordStructures(Program& p) {
  if (!p.Damage(BadRecordLength)) p.file.recordBuffer.assign(p.file.workingHeader.recordLength + 1u, 0);
  p.SetState(RecordBuffersReady);
  return 0;
}

void ReleaseRecordStructures(Program& p, bool withDescriptors) {
  if (!p.State(RecordBuffersReady) && !withDescriptors) return;
  p.file.recordBuffer = {};
  p.file.blockBuffer = {};
  p.ClearState(RecordBuffersReady);
  if (withDescriptors) {
    // Every entry goes, not only 0..field count: a table edited in memory
    // may hold descriptors past the count it ended with.
    p.file.fields.ClearAll();
    ++p.file.fieldGeneration;
  }
}

}  // namespace vornhelm
