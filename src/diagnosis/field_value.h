#pragma once
// What a reader of the table would read in one field. The open DBF readers
// (dbfread, python3-dbf, GDAL) accept more than the classic byte rules do:
// left-justified numbers, an exponent, a plus sign, "*" overflow, NUL padding.
// The record tests count a field such a reader reads as sound, and the record
// fix never changes a field a reader reads. Pure functions over the bytes.
#include <cstdint>
#include <span>

namespace vornhelm {

enum class ReadAs : uint8_t {
  kValue,       // a reader reads a value
  kNull,        // a reader reads "no value" (blank, overflow, zero date)
  kUnreadable,  // no reader reads it
};

// Oddities of a readable field that a reader accepts but a person may want to
// know about, as bits.
inline constexpr uint32_t kOddNulPadded = 0x01;      // NUL bytes around the value
inline constexpr uint32_t kOddOverflow = 0x02;       // "*" fill: the value did not fit
inline constexpr uint32_t kOddComma = 0x04;          // a comma as the decimal separator
inline constexpr uint32_t kOddPointInInteger = 0x08; // a fraction in a field of 0 decimals
inline constexpr uint32_t kOddLayout = 0x10;         // left-justified, exponent, plus sign
inline constexpr uint32_t kOddNulFlags = 0x20;       // 0x00 as the deletion flag of live records
inline constexpr uint32_t kOddEndMarkInRecord = 0x40; // the end mark over the last record's last byte
inline constexpr uint32_t kOddWriterForm = 0x80;      // a number form of the writer's that no reader parses

struct FieldReading {
  ReadAs as = ReadAs::kValue;
  uint32_t oddities = 0;
  bool Readable() const { return as != ReadAs::kUnreadable; }
};

// A numeric ("N", "F") field of `decimals` decimals.
FieldReading ReadNumber(std::span<const uint8_t> field, uint8_t decimals);
// A date ("D"): YYYYMMDD of a real date, or blank, zeros or NULs (no value).
FieldReading ReadDate(std::span<const uint8_t> field);
// A memo block number held as text ("M", "G"): digits, or blank.
FieldReading ReadBlockNumber(std::span<const uint8_t> field);
// Dispatches on the type letter; kValue for types it has no rule for.
FieldReading ReadField(uint8_t type, uint8_t decimals, std::span<const uint8_t> field);

// True when the bytes are only those numbers are written with: digits,
// blanks, a point or comma, signs. NULs and control bytes are what damage
// leaves.
bool IsNumberText(std::span<const uint8_t> bytes);

// True when the bytes are valid UTF-8 (shortest forms, no surrogates).
bool IsValidUtf8(std::span<const uint8_t> bytes);

}  // namespace vornhelm
