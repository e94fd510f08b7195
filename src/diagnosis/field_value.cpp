#include "diagnosis/field_value.h"

#include <string_view>

namespace vornhelm {

namespace {

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
bool IsPad(uint8_t b) { return b == ' ' || b == 0; }

// The field without its padding of spaces and NULs at either end. NULs pass
// only as the padding behind a value that starts at the field's first byte,
// as writers of C strings leave it; NULs before a value, behind a right-
// justified one, or filling the field are what zeroed sectors leave: `bad`.
std::span<const uint8_t> Trimmed(std::span<const uint8_t> field, bool& nul, bool& bad) {
  size_t from = 0, to = field.size();
  bool leading = false, trailing = false;
  while (from < to && IsPad(field[from])) leading |= field[from++] == 0;
  while (to > from && IsPad(field[to - 1])) trailing |= field[--to] == 0;
  nul = leading || trailing;
  bad = leading || (trailing && from != 0);
  return field.subspan(from, to - from);
}

size_t Digits(std::span<const uint8_t> s, size_t& at) {
  const size_t from = at;
  while (at < s.size() && IsDigit(s[at])) ++at;
  return at - from;
}

// A decimal number as the readers parse it: sign, digits with at most one
// separator, an optional exponent; nothing else, no space inside.
bool ParseNumber(std::span<const uint8_t> s, uint32_t& oddities, bool& fraction) {
  size_t at = 0;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
    if (s[at] == '+') oddities |= kOddLayout;
    ++at;
  }
  size_t mantissa = Digits(s, at);
  if (at < s.size() && (s[at] == '.' || s[at] == ',')) {
    if (s[at] == ',') oddities |= kOddComma;
    ++at;
    const size_t after = Digits(s, at);
    fraction = after > 0;
    mantissa += after;
  }
  if (mantissa == 0) return false;
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    oddities |= kOddLayout;
    ++at;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
    if (Digits(s, at) == 0) return false;
  }
  return at == s.size();
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool RealDate(int y, int m, int d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  return d <= kDays[m - 1] + (m == 2 && LeapYear(y) ? 1 : 0);
}

int Number(std::span<const uint8_t> s) {
  int n = 0;
  for (uint8_t b : s) n = n * 10 + (b - '0');
  return n;
}

// The value without its padding, NUL padding noted. False, and the reading
// unreadable, when a byte inside it is one no reader skips.
bool TrimFor(std::span<const uint8_t> field, FieldReading& r, std::span<const uint8_t>& value) {
  bool nul = false, bad = false;
  value = Trimmed(field, nul, bad);
  if (nul) r.oddities |= kOddNulPadded;
  if (bad) r.as = ReadAs::kUnreadable;
  return !bad;
}

FieldReading As(FieldReading r, ReadAs as) {
  r.as = as;
  return r;
}

}  // namespace

FieldReading ReadNumber(std::span<const uint8_t> field, uint8_t decimals) {
  FieldReading r;
  std::span<const uint8_t> s;
  if (!TrimFor(field, r, s)) return r;
  if (s.empty()) return As(r, ReadAs::kNull);
  // A field filled with "*" held a value too wide for it; readers also read
  // the number between asterisks at its ends.
  size_t stars = 0;
  while (stars < s.size() && s[stars] == '*') ++stars;
  if (stars == s.size()) {
    r.as = ReadAs::kNull;
    r.oddities |= kOddOverflow;
    return r;
  }
  size_t end = s.size();
  while (end > stars && s[end - 1] == '*') --end;
  if (stars > 0 || end < s.size()) {
    r.oddities |= kOddOverflow;
    s = s.subspan(stars, end - stars);
  }
  if (s.size() < field.size() && !field.empty() && !IsPad(field[0]) && IsPad(field.back()))
    r.oddities |= kOddLayout;  // left-justified
  bool fraction = false;
  if (!ParseNumber(s, r.oddities, fraction)) {
    r.as = ReadAs::kUnreadable;
    return r;
  }
  if (fraction && decimals == 0) r.oddities |= kOddPointInInteger;
  return r;
}

FieldReading ReadDate(std::span<const uint8_t> field) {
  FieldReading r;
  std::span<const uint8_t> s;
  if (!TrimFor(field, r, s)) return r;
  bool zeros = true;
  for (uint8_t b : s) zeros &= b == '0' || b == ' ';
  if (zeros) return As(r, ReadAs::kNull);
  if (field.size() < 8 || s.size() != 8 || s.data() != field.data()) return As(r, ReadAs::kUnreadable);
  for (uint8_t b : s)
    if (!IsDigit(b)) return As(r, ReadAs::kUnreadable);
  if (!RealDate(Number(s.first(4)), Number(s.subspan(4, 2)), Number(s.subspan(6, 2)))) r.as = ReadAs::kUnreadable;
  return r;
}

FieldReading ReadBlockNumber(std::span<const uint8_t> field) {
  FieldReading r;
  std::span<const uint8_t> s;
  if (!TrimFor(field, r, s)) return r;
  if (s.empty()) return As(r, ReadAs::kNull);
  for (uint8_t b : s)
    if (!IsDigit(b)) r.as = ReadAs::kUnreadable;
  return r;
}

FieldReading ReadField(uint8_t type, uint8_t decimals, std::span<const uint8_t> field) {
  switch (type) {
    case 'N':
    case 'F': return ReadNumber(field, decimals);
    case 'D': return ReadDate(field);
    case 'M':
    case 'G': return ReadBlockNumber(field);
    default: return {};
  }
}

bool IsNumberText(std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes)
    if (!IsDigit(b) && b != ' ' && b != '.' && b != ',' && b != '+' && b != '-') return false;
  return true;
}

bool IsValidUtf8(std::span<const uint8_t> bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t b = bytes[i];
    size_t more = 0;
    uint32_t code = 0, least = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if ((b & 0xE0) == 0xC0) more = 1, code = b & 0x1F, least = 0x80;
    else if ((b & 0xF0) == 0xE0) more = 2, code = b & 0x0F, least = 0x800;
    else if ((b & 0xF8) == 0xF0) more = 3, code = b & 0x07, least = 0x10000;
    else return false;
    for (size_t k = 1; k <= more; ++k) {
      if (i + k >= bytes.size() || (bytes[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace vornhelm
