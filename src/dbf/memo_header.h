#pragma once
// Memo file naming and the memo header check made when a table is opened.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "program/memo_access.h"

namespace vornhelm {

// The memo dialect a version byte selects (kNone for tables without memos).
MemoDialect MemoDialectFor(uint8_t version);

// ".DBT" or ".FPT".
std::string_view MemoExtension(MemoDialect dialect);

// The memo file path beside a table: directory + base name + extension.
std::string MemoPathFor(std::string_view directory, std::string_view tableName, MemoDialect dialect);

// Sets block size, current and saved block, last text and next free block
// from the first 512 bytes of the memo file.
void SetUpMemoAccess(MemoAccess& memo, MemoDialect dialect, std::span<const uint8_t> header);

// The first data block of a dialect and block size.
int32_t FirstMemoBlock(MemoDialect dialect, int16_t blockSize);

// True when the memo header is damaged: the next free block lies past the
// end of the file, or a block size of 0 where the header gives one.
bool MemoHeaderDamaged(const MemoAccess& memo);

}  // namespace vornhelm
