/*
 * Converts between 1-based file positions and record numbers using the working header's header and
 * record lengths.
 */
#include "repair/record_position.h"

#include <algorithm>

#include "program/program.h"

namespace vornhelm {

uint32_t RecordOfPosition(const Program& p, uint32_t position) {
  const DbfHeader& h = p.file.workingHeader;
  if (h.recordLength == 0 || position <= h.headerLength) return 1;
  // With header 161 and record length 30, position 192 gives (192-161-1)/30+1 = 2, and record 2
  // starts at 161+1+30 = 192.
  return (position - h.headerLength - 1) / h.recordLength + 1;
}

uint32_t RecordStartPosition(const Program& p, uint32_t record) {
  const DbfHeader& h = p.file.workingHeader;
  return h.headerLength + 1u + (std::max<uint32_t>(record, 1) - 1) * h.recordLength;
}

}  // namespace vornhelm
