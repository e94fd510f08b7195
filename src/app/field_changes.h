#pragma once
// The fields a repair changed, read from the bytes before and after rather
// than from what the repair meant to do: record number, field name, and the
// field's bytes before and after.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/undo_file.h"

namespace vornhelm {

struct Program;

struct FieldChange {
  uint32_t record = 0;  // from 1
  std::string field;    // DELETEFLAG for the deletion flag
  std::string before, after;
};

struct FieldSpan {
  std::string name;
  uint32_t offset = 0, width = 0;
};

struct RecordLayout {
  uint32_t headerLength = 0, recordLength = 0, recordCount = 0;
  std::vector<FieldSpan> fields;  // the deletion flag first, then the fields in record order
};

// The layout of the table open in `p`.
RecordLayout LayoutOf(const Program& p);

// Reads `length` bytes at `offset` of the table as it is now; false when
// they cannot all be read.
using ReadNow = std::function<bool(uint64_t offset, uint32_t length, std::string& bytes)>;

// The changed fields of table `target` (absolute DOS path) from the ranges
// the repair replaced (oldest first), in record and field order.
std::vector<FieldChange> ChangedFields(const RecordLayout& layout, std::span<const UndoEntry> entries,
                                       const std::string& target, const ReadNow& read);

// A field's bytes for people: printable ASCII as it is (backslash and
// double quote escaped), every other byte as \xNN.
std::string Printable(std::string_view bytes);

}  // namespace vornhelm
