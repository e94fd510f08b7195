#pragma once
// Dialect limits and the file kind a header's ending selects.
#include <cstdint>

namespace vornhelm {

struct DialectLimits {
  uint32_t mostFields = 128;
  uint32_t longestHeader = 4130;
  uint32_t longestRecord = 4001;
  bool operator==(const DialectLimits&) const = default;
};

// The limits in force for the option word and the version byte, in their
// order of precedence: Clipper, dBASE IV (or 0x8B), FoxPro (or 0xF5), dBASE III.
DialectLimits LimitsFor(uint32_t optionFlags, uint8_t version);

// dBASE II limits.
constexpr uint32_t kDbase2MostFields = 32;
constexpr uint32_t kDbase2FewestFields = 2;
constexpr uint32_t kDbase2LongestRecord = 1001;
constexpr uint32_t kDbase2DescriptorWalk = 33;

// FileKind values.
enum FileKindValue : int {
  kKindNone = 0,
  kKindDbase2 = 2,
  kKindTwoByteEnd = 3,
  kKindDbase4 = 11,
  kKindPlain = 13,
  kKindFoxPro = 245,
};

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
