/*
 * Sets the working header's record count and marks the header dirty. The reset also clears the
 * record damage that a wrong count raised.
 */
#include "dbf/record_count.h"

#include <string>

#include "dbf/dialect.h"
#include "program/outcome.h"
#include "program/program.h"

namespace vornhelm {

Outcome SetRecordCount(Program& p, uint32_t count) {
  // For example, 65536 on a dBASE II table fails with code 2 and leaves the count as it was.
  if (p.file.fileKind == kKindDbase2 && count > kDbase2MaxRecords)
    return Outcome::Failed(2, "The file holds " + std::to_string(count) +
                                  " records, more than the 65535 a dBASE II header can count. Record count not changed.");
  p.file.workingHeader.recordCount = count;
  p.SetState(HeaderDirty);
  return Outcome::Done("Record count set to " + std::to_string(count) + ".");
}

Outcome ResetRecordCount(Program& p, uint32_t count) {
  // A zero record length fails with code 1 and an empty text, before the count is touched.
  if (p.file.workingHeader.recordLength == 0) return Outcome::Failed(1, "");
  VORNHELM_TRY(SetRecordCount(p, count));
  // These are the record-area damages that a count disagreeing with the file can raise.
  p.DamageFlags &= ~(BadFieldData | BadCharData | DataAreaShort | BadDeleteFlag | BadDecimalPoint | NoEofMark |
                     CountTooLarge | CountTooSmall);
  return Outcome::Done("Record count set to " + std::to_string(count) + ".");
}

}  // namespace vornhelm
