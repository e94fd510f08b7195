#pragma once
// Dialect limits and the file kind a header's ending selects.
#include <cstdint>

#include "program/table_layout.h"

namespace vornhelm {

// The limits in force for the option word and the version byte, in their
// order of precedence: Clipper, dBASE IV (or 0x8B), FoxPro (or 0xF5), dBASE III.
DialectLimits LimitsFor(uint32_t optionFlags, uint8_t version);

// The kind for a header-length remainder of 1 or 2; `previous` for any other.
int FileKindFor(uint32_t remainder, uint8_t version, int previous);

// The number of descriptors a header length holds, and its remainder; the
// header length is a 16-bit value and so is the difference (no sign).
inline uint32_t DescriptorCount(uint16_t headerLength) {
  return static_cast<uint16_t>(headerLength - 32u) / 32u;
}
inline uint32_t HeaderRemainder(uint16_t headerLength) {
  return static_cast<uint16_t>(headerLength - 32u) % 32u;
}

}  // namespace vornhelm
