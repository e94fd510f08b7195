#pragma once
// Memo pointers that reach past the end of the memo file: a record that
// names a memo the file cannot hold.
#include <cstdint>
#include <span>

#include "dbf/table_dialect.h"

namespace vornhelm {

struct Program;

// The block a memo field names: ten digits (blanks read as none), or four
// bytes little-endian where the dialect stores it binary.
uint32_t MemoPointerOf(std::span<const uint8_t> field);

// True when the field of this type holds a memo pointer in the dialect.
bool HoldsMemoPointer(TableDialect dialect, uint8_t type, uint32_t width);

// True when the open table has memo fields of four binary bytes (Visual
// FoxPro), which the tools that read ten-digit pointers leave out.
bool HasBinaryMemoFields(const Program& p);

// Counts the counted records (those present) of the open table with a memo
// pointer at or past the end of the open memo file. 0 without a memo file.
uint32_t CountPointersPastMemoEnd(Program& p);

}  // namespace vornhelm
