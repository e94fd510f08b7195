/*
 * Pure rules for building and editing a header, none of which touch a Program. SuggestFieldWidth
 * and WidthBeforeNextRecord read raw record bytes. Each Error function returns an empty string
 * when the value passes, else the first message in its order of checks, while FieldNameErrors
 * returns every message. SetToday stamps the header from the local clock.
 */
#include "repair/header_layout.h"

#include <cctype>
#include <ctime>

#include "dbf/dialect.h"
#include "program/table_header.h"

namespace vornhelm {

namespace {

// ASCII ranges only, whatever the locale.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// For 'N' this counts leading digits, points and spaces, and any other letter takes the
// double-space rule. "Alice     12.50" as 'C' stops at the pair at 5 and 6, skips the spaces and
// returns 10.
std::optional<uint32_t> SuggestFieldWidth(std::span<const uint8_t> data, char letter) {
  size_t i = 0;
  if (letter == 'N') {
    while (i < data.size() && (IsDigit(data[i]) || data[i] == '.' || data[i] == ' ')) ++i;
  } else {
    while (i + 1 < data.size() && !(data[i] == ' ' && data[i + 1] == ' ')) ++i;
    // A pair needs two bytes left, so reaching the last byte means no double space was found.
    if (i + 1 >= data.size()) return std::nullopt;
    while (i < data.size() && data[i] == ' ') ++i;
  }
  // This also holds when digits or spaces run to the end, since no byte after them shows where the
  // field stops.
  if (i >= data.size()) return std::nullopt;
  return static_cast<uint32_t>(i);
}

namespace {

// Whether every record after the first, at `length` bytes each, begins with
// a deletion flag in `data`; the end-of-file mark may close the data.
bool FlagsEvery(std::span<const uint8_t> data, uint32_t length) {
  // A zero length would never advance, and data no longer than one record has no following record
  // to test.
  if (length == 0 || data.size() <= length) return false;
  for (size_t at = length; at < data.size(); at += length) {
    const uint8_t b = data[at];
    // The end mark is accepted only as the very last byte.
    const bool endMark = b == kEofMark && at + 1 == data.size();
    if (b != ' ' && b != '*' && !endMark) return false;
  }
  return true;
}

}  // namespace

uint32_t WidthBeforeNextRecord(std::span<const uint8_t> fromRecordStart, uint32_t fieldOffset, uint32_t width) {
  if (width < 2) return width;
  const uint32_t proposed = fieldOffset + width;
  // With offset 6 and width 5 the proposal is 11. At length 10 every record starts with a flag and
  // at 11 one does not, so 4 is returned.
  return FlagsEvery(fromRecordStart, proposed - 1) && !FlagsEvery(fromRecordStart, proposed) ? width - 1 : width;
}

std::string ConstructionDecimalsError(int decimals, int width) {
  if (decimals < 0) return "ERROR: Number entered cannot be negative.";
  // Above 15 gets this message only when width is 18 or more; below that the width check fires
  // first.
  if (decimals > width - 2) return "ERROR: decimal place cannot be larger than field width - 2.";
  if (decimals > 15) return "ERROR: decimal place cannot be larger than 15.";
  return {};
}

std::string EditorDecimalsError(int decimals, int width) {
  if (decimals > width - 2) return "ERROR: Decimal place cannot be larger than field width - 2.";
  if (decimals > 15) return "ERROR: Decimal place cannot be larger than 15.";
  return {};
}

std::string EditorWidthError(uint8_t type, int width) {
  switch (type) {
    case 'D': return width == 8 ? "" : "ERROR: Width must be 8 for date field.";
    case 'L': return width == 1 ? "" : "ERROR: Width must be 1 for logical field.";
    case 'G':
    case 'M': return width == 10 ? "" : "ERROR: Width must be 10 for memo field.";
    default: break;
  }
  // Fixed-width types have returned above. 'N' is capped at 19, every other type at 254.
  if ((type == 'N' && width > 19) || width > 254) return "ERROR: Field width entered too large.";
  if (width < 1) return "ERROR: Number entered cannot less than 1.";
  return {};
}

bool EditorTypeAccepted(int kind, char type) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
  const std::string accepted = kind == kKindDbase2 ? "CLN" : "CDFLMN";
  return upper != 0 && accepted.find(upper) != std::string::npos;
}

std::vector<std::string> FieldNameErrors(const std::string& name, const std::vector<std::string>& others) {
  std::vector<std::string> errors;
  for (const std::string& other : others)
    if (other == name) errors.emplace_back("ERROR: Duplicate field name.");
  if (name.empty() || !IsLetter(name[0])) errors.emplace_back("ERROR: Field name must start with a letter.");
  for (char c : name)
    if (c == ' ' || !(IsLetter(c) || IsDigit(static_cast<uint8_t>(c)) || c == '_'))
      errors.emplace_back("ERROR: Field name can have only letters, digits or underbar.");
  return errors;
}

void SetToday(DbfHeader& header) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  header.year = static_cast<uint8_t>(local.tm_year);
  header.month = static_cast<uint8_t>(local.tm_mon + 1);
  header.day = static_cast<uint8_t>(local.tm_mday);
}

}  // namespace vornhelm
