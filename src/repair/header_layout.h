#pragma once
// Pure rules of header construction and the header editor: width
// suggestions over raw data and the checks of the values a user enters.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vornhelm {

struct DbfHeader;

// The width a field of type letter 'C' or 'N' probably has, judged from the
// data that follows its start: for 'C' up to the first non-space byte after
// the first run of two or more spaces; for 'N' over digits, points and
// spaces. None when the data ends before the rule finds its byte.
std::optional<uint32_t> SuggestFieldWidth(std::span<const uint8_t> data, char letter);

// A proposed width can take in the next record's deletion flag: a last
// field padded with blanks runs on into the blank flag that follows it.
// `fromRecordStart` is the data from the first record's deletion flag, the
// field begins `fieldOffset` bytes into it. When a record one byte shorter
// than the proposal puts a deletion flag (blank or asterisk) at the start of
// every following record the data shows, and the proposal does not, the
// width is one less; else it stays.
uint32_t WidthBeforeNextRecord(std::span<const uint8_t> fromRecordStart, uint32_t fieldOffset, uint32_t width);

// The decimals check of construction; empty when `decimals` is acceptable.
std::string ConstructionDecimalsError(int decimals, int width);
// The header editor's checks; empty when the value is acceptable.
std::string EditorDecimalsError(int decimals, int width);
std::string EditorWidthError(uint8_t type, int width);
bool EditorTypeAccepted(int kind, char type);
// Every message the name check gives (one per offence); `others` are the
// names of the other fields.
std::vector<std::string> FieldNameErrors(const std::string& name, const std::vector<std::string>& others);

// Today's date in the header's form (years since 1900, month, day).
void SetToday(DbfHeader& header);

}  // namespace vornhelm
