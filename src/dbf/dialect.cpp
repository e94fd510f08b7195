/*
 * Picks a table's dialect limits and file kind from the option word, the version byte and the
 * header length's remainder.
 */
#include "dbf/dialect.h"

#include "program/flags.h"
#include "program/table_header.h"

namespace vornhelm {

// Option bits come first and the Clipper bit wins over all others; the version byte counts only
// when no higher option is set.
DialectLimits LimitsFor(uint32_t optionFlags, uint8_t version) {
  if (optionFlags & kOptClipper) return {1024, 32801, 8192};
  if ((optionFlags & kOptDbase4) || version == kVersionDbase4Memo) return {254, 8161, 4001};
  if ((optionFlags & kOptFoxPro) || version == kVersionFoxProMemo) return {255, 8193, 4001};
  return {128, 4130, 4001};
}

// dBASE II is chosen by its version alone; a remainder of 2 wins over every other version, and a
// remainder other than 1 or 2 keeps `previous`.
int FileKindFor(uint32_t remainder, uint8_t version, int previous) {
  if (version == kVersionDbase2) return kKindDbase2;
  if (remainder == 2) return kKindTwoByteEnd;
  if (remainder != 1) return previous;
  if (version == kVersionDbase4Memo) return kKindDbase4;
  if (version == kVersionFoxProMemo) return kKindFoxPro;
  return kKindPlain;
}

}  // namespace vornhelm
