#pragma once
// The limits and layout a table's header selects, as the working file keeps
// them: dialect limits, file kinds, and the layout of the header and its
// descriptors. The rules that choose them are in dbf/dialect.h and
// dbf/table_dialect.h.
#include <cstdint>

namespace vornhelm {

struct DialectLimits {
  uint32_t mostFields = 128;
  uint32_t longestHeader = 4130;
  uint32_t longestRecord = 4001;
  bool operator==(const DialectLimits&) const = default;
};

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

enum class TableDialect : uint8_t { kClassic, kVisualFoxPro, kDbase7, kDbase4Family };

constexpr uint16_t kDbase7HeaderSize = 68;
constexpr uint16_t kDbase7DescriptorSize = 48;
constexpr uint32_t kBacklinkSize = 263;

// Visual FoxPro descriptor flags (byte 18).
constexpr uint8_t kVfpFlagSystem = 0x01;
constexpr uint8_t kVfpFlagNullable = 0x02;
constexpr uint8_t kVfpFlagBinary = 0x04;
constexpr uint8_t kVfpFlagsAt = 18;
// Header byte 28: table flags of Visual FoxPro.
constexpr uint8_t kVfpTableHasMemo = 0x02;

struct TableLayout {
  TableDialect dialect = TableDialect::kClassic;
  uint16_t descriptorStart = 32;
  uint16_t descriptorSize = 32;
  // The descriptors end at the first 0x0D and the header length covers what
  // follows (backlink, properties), where the classic rule reads the field
  // count from the header length. Every dialect but the classic one scans.
  bool scanned = false;
  bool operator==(const TableLayout&) const = default;
};

}  // namespace vornhelm
