#pragma once
// FieldTable: entry 0 is the DELETEFLAG pseudo-field, entries 1..n the fields
// in header order. An empty entry holds no descriptor.
#include <array>
#include <cstddef>
#include <memory>

#include "program/table_header.h"
#include "program/table_layout.h"

namespace vornhelm {

// Room for the pseudo-field and the largest field count of any dialect.
constexpr size_t kFieldTableSize = 1025;

struct FieldTable {
  std::array<std::unique_ptr<FieldDescriptor>, kFieldTableSize> entries;
  // The dialect whose type letters the descriptors follow (binary fields).
  TableDialect dialect = TableDialect::kClassic;

  FieldDescriptor* operator[](size_t i) const { return i < kFieldTableSize ? entries[i].get() : nullptr; }
  bool Empty(size_t i) const { return (*this)[i] == nullptr; }
  // The descriptor of entry i, made (zero-filled) when the entry is empty.
  FieldDescriptor& Ensure(size_t i) {
    if (!entries[i]) entries[i] = std::make_unique<FieldDescriptor>();
    return *entries[i];
  }
  void Clear(size_t i) { entries[i].reset(); }
  void ClearAll() {
    for (auto& entry : entries) entry.reset();
  }
};

}  // namespace vornhelm
