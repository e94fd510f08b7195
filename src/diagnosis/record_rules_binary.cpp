#include "diagnosis/record_rules_binary.h"

#include <string_view>

namespace vornhelm {

namespace {

constexpr size_t kBinaryPointerWidth = 4;

bool Among(std::string_view types, uint8_t type) {
  return type != 0 && types.find(static_cast<char>(type)) != std::string_view::npos;
}

}  // namespace

bool IsBinaryField(TableDialect dialect, const FieldDescriptor& d) {
  const uint8_t type = d.Type();
  switch (dialect) {
    case TableDialect::kVisualFoxPro:
      // I int32, B double, Y currency, T date-time, V/Q varying text and
      // bytes, 0 the null flags, memo pointers of four bytes, and character
      // or memo fields flagged binary (no code page applies to them).
      if (Among("IBYTVQ0", type)) return true;
      if (Among("MGPW", type) && d.WidthByte() == kBinaryPointerWidth) return true;
      return Among("CM", type) && (d.bytes[kVfpFlagsAt] & kVfpFlagBinary);
    case TableDialect::kDbase7:
      // I and + are big-endian integers, O and @ doubles.
      return Among("I+O@0", type);
    case TableDialect::kDbase4Family:
    case TableDialect::kClassic: return false;
  }
  return false;
}

}  // namespace vornhelm
