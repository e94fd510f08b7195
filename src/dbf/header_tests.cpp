/*
 * Judges decoded header values and field descriptors with one check per function; each check
 * returns the damage bits it finds, or 0, so a caller ORs the results together. The
 * standard-layout checks (sizes, descriptor, update date) sit beside stricter Dbase2 versions. A
 * name byte outside 0x20-0x7E passes only when a language option bit is set and that language's
 * byte set holds it. TestHeaderSizes also tells the caller, through `entries`, how many descriptor
 * entries its walk should cover.
 */
#include "dbf/header_tests.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "program/flags.h"

namespace vornhelm {

namespace {

constexpr std::array<uint8_t, 11> kFrenchNameBytes = {0x80, 0x84, 0x8E, 0x90, 0x91, 0x92,
                                                      0x94, 0x95, 0x99, 0x9A, 0xA8};
constexpr std::array<uint8_t, 3> kGermanNameBytes = {0x8E, 0x99, 0x9A};
constexpr std::array<uint8_t, 1> kSpanishNameBytes = {0xA5};
constexpr std::array<uint8_t, 17> kPortugueseNameBytes = {0x80, 0x86, 0x89, 0x8B, 0x8C, 0x8E,
                                                          0x8F, 0x90, 0x91, 0x92, 0x96, 0x98,
                                                          0x99, 0x9A, 0x9D, 0x9F, 0xA9};
// February has 29 days, so no leap year is checked; TestUpdateDate reads entry month-1.
constexpr std::array<uint8_t, 12> kDaysPerMonth = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

template <size_t N>
bool In(const std::array<uint8_t, N>& set, uint8_t byte) {
  return std::find(set.begin(), set.end(), byte) != set.end();
}

// Only ASCII letters count, so digits and underscores fail the Dbase2 name check.
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Type letter and its width rules: L is 1 wide, N and F have fewer decimals than width.
bool TypeAccepted(const FieldDescriptor& d, std::initializer_list<uint8_t> letters) {
  const uint8_t type = d.Type();
  if (std::find(letters.begin(), letters.end(), type) == letters.end()) return false;
  if (type == 'L' && d.WidthByte() != 1) return false;
  // For example, N 5 wide may have 4 decimals but not 5.
  if ((type == 'N' || type == 'F') && d.Decimals() >= d.WidthByte()) return false;
  return true;
}

}  // namespace

bool NameByteAccepted(uint8_t byte, uint32_t options) {
  // A byte passes when any selected language's set holds it; with no language bits set, the result
  // is false for every byte.
  return ((options & kOptFrench) && In(kFrenchNameBytes, byte)) ||
         ((options & kOptGerman) && In(kGermanNameBytes, byte)) ||
         ((options & kOptSpanish) && In(kSpanishNameBytes, byte)) ||
         ((options & kOptPortuguese) && In(kPortugueseNameBytes, byte));
}

uint32_t TestVersion(uint8_t version) {
  switch (version) {
    case kVersionDbase2:
    case kVersionDbase3:
    case kVersionDbase3Memo:
    case kVersionDbase4Memo:
    case kVersionFoxProMemo: return 0;
    default: return BadVersion;
  }
}

uint32_t TestDbase2Numbers(const DbfHeader& h) {
  uint32_t damage = 0;
  // A Dbase2 header may not be longer than the fixed length.
  if (h.headerLength > kDbase2HeaderLength) damage |= BadHeaderSize;
  if (h.recordCount > 0xFFFE) damage |= CountTooLarge;
  // Reading the length as int16_t also flags any value of 0x8000 or more.
  if (h.recordLength > kDbase2LongestRecord || static_cast<int16_t>(h.recordLength) < 0)
    damage |= BadRecordLength;
  return damage;
}

uint32_t TestDbase2Descriptor(const FieldDescriptor& d) {
  uint32_t damage = 0;
  // The name ends at its first zero byte or after 10 bytes; one bad byte sets the flag and stops
  // the walk.
  for (size_t i = 0; i < 10 && d.bytes[i] != 0; ++i) {
    // dBASE II itself wrote names such as "ZIP:CODE": a colon after the first letter.
    if (!IsLetter(d.bytes[i]) && !(i > 0 && d.bytes[i] == ':')) {
      damage |= BadFieldName;
      break;
    }
  }
  // The Dbase2 type set is only N, L and C, with the same width rules.
  if (!TypeAccepted(d, {'N', 'L', 'C'})) damage |= BadFieldType;
  return damage;
}

uint32_t TestDbase2FieldCount(int fieldCount) {
  // Both kDbase2FewestFields and kDbase2MostFields themselves are allowed.
  return fieldCount < static_cast<int>(kDbase2FewestFields) ||
                 fieldCount > static_cast<int>(kDbase2MostFields)
             ? BadFieldCount
             : 0;
}

uint32_t TestHeaderSizes(const DbfHeader& h, const DialectLimits& limits, uint32_t fileSize,
                         uint32_t& entries) {
  uint32_t damage = 0;
  if (h.headerLength > limits.longestHeader) damage |= BadHeaderSize;
  // A length below 1 is damage; it also keeps the division below from dividing by zero.
  if (h.recordLength > limits.longestRecord || static_cast<int16_t>(h.recordLength) < 1)
    damage |= BadRecordLength;
  // A file shorter than its header wraps to a large difference: no finding here.
  if (!(damage & BadRecordLength) && (fileSize - h.headerLength) / h.recordLength < h.recordCount)
    damage |= CountTooLarge;
  const uint32_t n = DescriptorCount(h.headerLength);
  if (n < 1 || n > limits.mostFields) {
    damage |= BadFieldCount;
    // Out of range, the walk still goes on over a fixed 17 entries (0..16) before it looks for the
    // header's end.
    entries = 17;
  } else {
    // Otherwise the walk covers entries 0..n, one more than the descriptor count.
    entries = n + 1;
  }
  return damage;
}

uint32_t TestDescriptor(const FieldDescriptor& d, uint32_t options, uint8_t version) {
  uint32_t damage = 0;
  for (size_t i = 0; i < 10 && d.bytes[i] != 0; ++i) {
    const uint8_t c = d.bytes[i];
    // Under kOptDbase4 a leading underscore ends the name check at once, so control bytes after it
    // pass.
    if (i == 0 && c == '_' && (options & kOptDbase4)) break;
    // The loop goes on after a fault, but any number of bad bytes sets the same single flag.
    if ((c < 0x20 || c > 0x7E) && !NameByteAccepted(c, options)) damage |= BadFieldName;
  }
  if (!TypeAccepted(d, {'N', 'D', 'L', 'M', 'C', 'F', 'G'})) damage |= BadFieldType;
  // A memo field needs kVersionMemoBit in the version byte.
  if (d.Type() == 'M' && !(version & kVersionMemoBit)) damage |= MemoFlagMissing;
  return damage;
}

uint32_t TestUpdateDate(const DbfHeader& h) {
  if (h.month < 1 || h.month > 12) return BadUpdateDate;
  // Month is 1..12 here, so month-1 stays inside the table; day 0 passes because only an upper
  // bound is tested.
  return h.day > kDaysPerMonth[h.month - 1] ? BadUpdateDate : 0;
}

}  // namespace vornhelm
