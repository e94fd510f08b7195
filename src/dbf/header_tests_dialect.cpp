/*
 * Checks tables whose layout names a dialect beyond the classic one. Header sizes are checked
 * against the dialect's limits. Each descriptor is checked against that dialect's table of type
 * letters and fixed widths, and the descriptor scan's field count and terminator are checked too.
 * The small predicates mark headers that are odd but not damaged, such as a zero date or a 0x0A or
 * 0x00 terminator, and tell which type letters hold memo pointers in each dialect.
 */
#include "dbf/header_tests_dialect.h"

#include <string_view>

#include "program/flags.h"

namespace vornhelm {

namespace {

// The '0' letter appears only in the kVisualFoxProTypes and kDbase7Types tables.
constexpr uint8_t kNullFlagsType = '0';

// Width a type must have, 0 when any width from 1 up is allowed.
struct TypeRule {
  uint8_t type;
  uint8_t width;
};

// Each dialect's list is searched for the descriptor's letter, and a letter missing from the list
// is a bad type.
constexpr TypeRule kVisualFoxProTypes[] = {
    {'C', 0}, {'N', 0}, {'F', 0}, {'D', 0}, {'L', 1}, {'M', 0}, {'G', 0}, {'P', 0}, {'W', 0},
    {'I', 4}, {'B', 8}, {'Y', 8}, {'T', 8}, {'V', 0}, {'Q', 0}, {kNullFlagsType, 0},
};
constexpr TypeRule kDbase7Types[] = {
    {'C', 0}, {'N', 0}, {'F', 0}, {'D', 0}, {'L', 1}, {'M', 0}, {'G', 0}, {'B', 0},
    {'I', 4}, {'+', 4}, {'O', 8}, {'@', 8}, {kNullFlagsType, 0},
};
constexpr TypeRule kClassicTypes[] = {
    {'C', 0}, {'N', 0}, {'F', 0}, {'D', 0}, {'L', 1}, {'M', 0}, {'G', 0},
};
constexpr TypeRule kDbase4Types[] = {
    {'C', 0}, {'N', 0}, {'F', 0}, {'D', 0}, {'L', 1}, {'M', 0}, {'G', 0}, {'B', 0},
};

template <size_t N>
bool TypeAccepted(const TypeRule (&rules)[N], const FieldDescriptor& d) {
  for (const TypeRule& r : rules) {
    if (r.type != d.Type()) continue;
    if (d.WidthByte() == 0 && r.type != 'C') return false;
    if (r.width != 0 && d.WidthByte() != r.width) return false;
    if ((r.type == 'N' || r.type == 'F') && d.Decimals() >= d.WidthByte()) return false;
    return true;
  }
  return false;
}

}  // namespace

uint32_t TestScannedSizes(const DbfHeader& h, const DialectLimits& limits, uint32_t fileSize) {
  uint32_t damage = 0;
  // The header must hold at least kHeaderRecordSize bytes plus one terminator byte.
  if (h.headerLength > limits.longestHeader || h.headerLength < kHeaderRecordSize + 1) damage |= BadHeaderSize;
  if (h.recordLength > limits.longestRecord || h.recordLength < 1) damage |= BadRecordLength;
  // Unlike TestHeaderSizes, a file shorter than its header is ruled out before the subtraction, so
  // it gives no CountTooLarge.
  if (!(damage & BadRecordLength) && fileSize >= h.headerLength &&
      (fileSize - h.headerLength) / h.recordLength < h.recordCount)
    damage |= CountTooLarge;
  return damage;
}

uint32_t TestDialectDescriptor(const FieldDescriptor& d, TableDialect dialect, uint8_t version,
                               bool& codePageName) {
  uint32_t damage = 0;
  for (size_t i = 0; i < 10 && d.bytes[i] != 0; ++i) {
    const uint8_t c = d.bytes[i];
    // Only control bytes are damage. Bytes above 0x7E only set codePageName, which is never
    // cleared here, so the caller supplies its starting value.
    if (c < 0x20) damage |= BadFieldName;
    else if (c > 0x7E) codePageName = true;
  }
  bool accepted = false;
  // A dialect outside these four cases leaves accepted false, so its type is flagged.
  switch (dialect) {
    case TableDialect::kVisualFoxPro: accepted = TypeAccepted(kVisualFoxProTypes, d); break;
    case TableDialect::kDbase7: accepted = TypeAccepted(kDbase7Types, d); break;
    case TableDialect::kDbase4Family: accepted = TypeAccepted(kDbase4Types, d); break;
    case TableDialect::kClassic: accepted = TypeAccepted(kClassicTypes, d); break;
  }
  if (!accepted) damage |= BadFieldType;
  // Whether the version carries the memo mark is judged per dialect by VersionAnnouncesMemo, not
  // by one fixed bit.
  if (d.Type() == 'M' && !VersionAnnouncesMemo(dialect, version)) damage |= MemoFlagMissing;
  return damage;
}

uint32_t TestScannedFieldCount(uint32_t fields, const DialectLimits& limits, bool terminatorSeen) {
  uint32_t damage = 0;
  // A missing terminator and too many fields are separate bits; too few fields is no fault here.
  if (!terminatorSeen) damage |= NoHeaderEnd;
  if (fields > limits.mostFields) damage |= BadFieldCount;
  return damage;
}

bool IsDateOfZeros(const DbfHeader& h) { return h.year == 0 && h.month == 0 && h.day == 0; }

bool IsOddTerminator(uint8_t byte) { return byte == 0x0A || byte == 0x00; }

bool IsMemoType(uint8_t type, TableDialect dialect) {
  if (type == 'M' || type == 'G') return true;
  if (dialect == TableDialect::kVisualFoxPro) return type == 'P' || type == 'W';
  // B holds a memo pointer only in kDbase7 and kDbase4Family; in Visual FoxPro its rule is 8 bytes
  // wide and it is no memo type.
  return type == 'B' && (dialect == TableDialect::kDbase7 || dialect == TableDialect::kDbase4Family);
}

}  // namespace vornhelm
