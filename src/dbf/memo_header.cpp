/*
 * Chooses and names the memo file that belongs to a table and decodes the start of its header.
 * SetUpMemoAccess must run before MemoHeaderDamaged, which compares the decoded next free block
 * with MemoAccess::fileSize, set when the memo file is opened.
 */
#include "dbf/memo_header.h"

#include <algorithm>

#include "dbf/big_endian.h"
#include "program/table_header.h"

namespace vornhelm {

MemoDialect MemoDialectFor(uint8_t version) {
  switch (version) {
    case kVersionDbase3Memo: return MemoDialect::kDbase3;
    case kVersionDbase4Memo: return MemoDialect::kDbase4;
    case kVersionFoxProMemo: return MemoDialect::kFoxPro;
    default: return MemoDialect::kNone;
  }
}

std::string_view MemoExtension(MemoDialect dialect) {
  return dialect == MemoDialect::kFoxPro ? ".FPT" : ".DBT";
}

std::string MemoPathFor(std::string_view directory, std::string_view tableName, MemoDialect dialect) {
  const size_t dot = tableName.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? tableName : tableName.substr(0, dot);
  std::string path(directory);
  path += base;
  path += MemoExtension(dialect);
  return path;
}

int32_t FirstMemoBlock(MemoDialect dialect, int16_t blockSize) {
  if (dialect != MemoDialect::kFoxPro) return 1;
  // A block size of 0 takes 8 instead of dividing by zero; otherwise data begins after the first
  // 512 bytes, e.g. 512 / 64 = 8.
  if (blockSize == 0) return 8;
  return static_cast<int32_t>(512 / static_cast<uint16_t>(blockSize));
}

void SetUpMemoAccess(MemoAccess& memo, MemoDialect dialect, std::span<const uint8_t> header) {
  // Zero-filled so that a header span shorter than the buffer reads as zeros.
  uint8_t bytes[kMemoHeaderRead] = {};
  std::copy_n(header.begin(), std::min<size_t>(header.size(), kMemoHeaderRead), bytes);
  memo.dialect = dialect;
  switch (dialect) {
    case MemoDialect::kFoxPro:
      memo.blockSize = static_cast<int16_t>(Be16(&bytes[6]));
      memo.nextFreeBlock = Be32(&bytes[0]);
      break;
    case MemoDialect::kDbase4:
      memo.blockSize = static_cast<int16_t>(Le16(&bytes[20]));
      memo.nextFreeBlock = Le32(&bytes[0]);
      break;
    default:
      memo.blockSize = 512;
      memo.nextFreeBlock = Le32(&bytes[0]);
      break;
  }
  memo.currentBlock = FirstMemoBlock(dialect, memo.blockSize);
  memo.savedBlock = memo.currentBlock;
  memo.lastText = 0;
  memo.textLength = 0;
}

bool MemoHeaderDamaged(const MemoAccess& memo) {
  const uint32_t blockBytes = static_cast<uint16_t>(memo.blockSize);
  // The blocks before the next free one must fit in the file: next free 10 with 512-byte blocks
  // needs at least 4608 bytes.
  if ((memo.nextFreeBlock - 1u) * blockBytes > memo.fileSize) return true;
  return memo.dialect != MemoDialect::kDbase3 && memo.blockSize == 0;
}

}  // namespace vornhelm
