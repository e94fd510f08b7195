/*
 * Checks the pure field readers against fixed byte strings. Each case gives a field's bytes,
 * whether a reader takes them as a value, as no value or not at all, and the oddity bits expected.
 * Oddities are compared only for readable results, since parsing of an unreadable field stops
 * partway through. Cases cover justification, exponents, signs, separators, "*" overflow, NUL
 * padding, real and impossible dates, memo block numbers and UTF-8 sequences.
 */
#include "diagnosis/field_value.h"

#include <gtest/gtest.h>

#include <string>

namespace vornhelm {
namespace {

// Views the string's bytes without copying, so the string must outlive the span; the temporaries
// passed below live until the end of their full expression, past the read.
std::span<const uint8_t> Span(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// One row: field bytes, expected reading and expected oddity bits, the last ignored when the
// reading is unreadable.
struct Case {
  std::string field;
  ReadAs as;
  uint32_t oddities;
};

TEST(ReadNumber, WhatReadersReadAsValueOrNull) {
  const Case cases[] = {
      {"   12.50", ReadAs::kValue, 0},
      {"12.50   ", ReadAs::kValue, kOddLayout},  // left-justified
      {" 1.5E+03", ReadAs::kValue, kOddLayout},
      {"  1.5e-3", ReadAs::kValue, kOddLayout},
      {"  +12.50", ReadAs::kValue, kOddLayout},
      {"   -0.50", ReadAs::kValue, 0},
      {"     .50", ReadAs::kValue, 0},
      {"     12.", ReadAs::kValue, 0},
      {"   12,50", ReadAs::kValue, kOddComma},
      {"        ", ReadAs::kNull, 0},
      {"********", ReadAs::kNull, kOddOverflow},
      {std::string("1234.\0\0\0", 8), ReadAs::kValue, kOddNulPadded | kOddLayout},
      // NULs anywhere else are what zeroed sectors leave.
      {std::string(8, '\0'), ReadAs::kUnreadable, 0},
      {std::string("   12\0\0\0", 8), ReadAs::kUnreadable, 0},
      {std::string("\0\0\0 1250", 8), ReadAs::kUnreadable, 0},
      {"  1 2.50", ReadAs::kUnreadable, 0},  // a space inside
      {"0   .   ", ReadAs::kUnreadable, kOddLayout},
      {"   abc  ", ReadAs::kUnreadable, 0},
      {"       -", ReadAs::kUnreadable, 0},
      {"       .", ReadAs::kUnreadable, 0},
      {"  12.5.0", ReadAs::kUnreadable, 0},
      {"  1.5E  ", ReadAs::kUnreadable, 0},
      {"  --1.50", ReadAs::kUnreadable, 0},
      {"***12.50", ReadAs::kValue, kOddOverflow},
      {"  1*2.50", ReadAs::kUnreadable, 0},
      {std::string("  1\0" "2.50", 8), ReadAs::kUnreadable, 0},
  };
  for (const Case& c : cases) {
    // Every case is read with 2 decimals, so kOddPointInInteger never appears here and is tested
    // below with 0 decimals.
    const FieldReading r = ReadNumber(Span(c.field), 2);
    EXPECT_EQ(r.as, c.as) << c.field;
    if (r.Readable()) EXPECT_EQ(r.oddities, c.oddities) << c.field;
  }
  // A fraction where the field has no decimals is read, and named.
  EXPECT_EQ(ReadNumber(Span("  12.5"), 0).oddities, kOddPointInInteger);
  // "   12." has a point but no digit after it, so the fraction flag stays false and no bit is
  // set; the leading blank keeps it from counting as left-justified.
  EXPECT_EQ(ReadNumber(Span("   12."), 0).oddities, 0u);
}

TEST(ReadDate, RealDatesAndEmptyOnesAreRead) {
  const Case cases[] = {
      {"20240229", ReadAs::kValue, 0},
      {"20240229  ", ReadAs::kValue, 0},  // a date field wider than 8
      {"        ", ReadAs::kNull, 0},
      {"00000000", ReadAs::kNull, 0},
      {std::string("20240229\0\0", 10), ReadAs::kValue, kOddNulPadded},
      {std::string(8, '\0'), ReadAs::kUnreadable, 0},
      {"20230229", ReadAs::kUnreadable, 0},
      {"19801332", ReadAs::kUnreadable, 0},
      {"NotAYear", ReadAs::kUnreadable, 0},
      {"2024-1-1", ReadAs::kUnreadable, 0},
      {" 2024022", ReadAs::kUnreadable, 0},
  };
  for (const Case& c : cases) {
    // "20240229  " passes because the trimmed value is 8 digits starting at the field's first
    // byte; " 2024022" trims to 7 and fails.
    const FieldReading r = ReadDate(Span(c.field));
    EXPECT_EQ(r.as, c.as) << c.field;
    if (r.Readable()) EXPECT_EQ(r.oddities, c.oddities) << c.field;
  }
}

TEST(ReadBlockNumber, DigitsOrBlank) {
  // The inner space in "1 2" and the sign in "-12" are not digits, so both read as unreadable.
  EXPECT_EQ(ReadBlockNumber(Span("        12")).as, ReadAs::kValue);
  EXPECT_EQ(ReadBlockNumber(Span("          ")).as, ReadAs::kNull);
  EXPECT_EQ(ReadBlockNumber(Span("      1 2 ")).as, ReadAs::kUnreadable);
  EXPECT_EQ(ReadBlockNumber(Span("     -12  ")).as, ReadAs::kUnreadable);
  // Types without a reader's rule are read as they are.
  EXPECT_EQ(ReadField('L', 0, Span("x")).as, ReadAs::kValue);
  // 'F' goes to ReadNumber, and "x" has no mantissa digit; 'L' has no rule, so any bytes give
  // kValue.
  EXPECT_EQ(ReadField('F', 3, Span("  x")).as, ReadAs::kUnreadable);
}

// "\xc0\xaf" decodes to 0x2F, below the 0x80 least for two bytes; "\xf4\x90\x80\x80" decodes to
// 0x110000, above 0x10FFFF.
TEST(IsValidUtf8, SequencesAndTheirFaults) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"plain", true},
      {"M\xc3\xbcller", true},
      {"\xe4\xb8\xad\xe6\x96\x87", true},   // two CJK characters
      {"\xf0\x9f\x98\x80", true},           // outside the basic plane
      {"M\xfcller", false},                 // Latin-1
      {"\xc3", false},                      // cut short
      {"\xc0\xaf", false},                  // overlong
      {"\xed\xa0\x80", false},              // a surrogate
      {"\xf4\x90\x80\x80", false},          // past U+10FFFF
      {"\x80", false},                      // a lone continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(Span(c.bytes)), c.valid) << c.bytes;
}

}  // namespace
}  // namespace vornhelm
