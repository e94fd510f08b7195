/*
 * Runs check mode's record pass once the header loaded sound. WalkRecords feeds every record to
 * CheckRecord and stops at the first one with damage bits, which are then the result. Otherwise
 * the pass marks a short data area or warns of a missing end mark, then tests for records past the
 * count.
 */
#include "app/record_pass.h"

#include "access/working_file.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/records_past_count.h"
#include "program/program.h"

namespace vornhelm {

uint32_t CheckModeRecordPass(Program& p, RecordPassBuffers& buffers) {
  if (!p.State(HeaderValid)) return 0;
  p.dos.ClearCriticalError();
  // Cleared first so bits from an earlier table cannot carry into this verdict.
  p.DamageFlags &= ~(RecordDamageMask | EofInRecords);
  const DbfHeader& header = p.file.workingHeader;
  if (header.recordCount == 0) return 0;
  // A copy of its own, so the helper reads nothing the full test might change.
  const RecordRules rules = CheckRecordRules(p);
  WorkingFile file(p);
  uint32_t damage = 0;
  const RecordWalkResult walk =
      WalkRecords(file, {header.headerLength, header.recordLength, header.recordCount}, rules, buffers,
                  [&](uint32_t, const uint8_t* record) {
                    damage = CheckRecord(p, record);
                    return damage == 0;
                  });
  if (walk.end == RecordWalkEnd::kStopped) return damage;
  if (walk.end == RecordWalkEnd::kFileEnded) p.DamageFlags |= DataAreaShort;
  else if (!walk.byteAfterHeld || walk.byteAfter != kEofMark)
    p.dos.ConsoleWrite("Warning: No DBF end of file marker present in file,");
  if (p.dos.CriticalError()) p.DamageFlags |= DataAreaShort;
  TestRecordsPastCount(p);
  // DeletedSeen and NoMemoFile alone never count as damage.
  return p.DamageFlags & ~(DeletedSeen | NoMemoFile);
}

}  // namespace vornhelm
