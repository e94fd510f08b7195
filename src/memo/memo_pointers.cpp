/*
 * Walks the memo fields of the table's records to check their memo pointers against the memo file
 * and to infer a block size from them. ForEachMemoField hands each memo field of each whole
 * counted record to a callback, and FindBadMemoPointers, MemoPointers and BlockSizeFromPointers
 * build on it. MemoStartsAt reads a block header and accepts it only when it carries the dialect's
 * signature and its announced length ends inside the file. Both the pointer check and the
 * block-size search rely on it.
 */
#include "memo/memo_pointers.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>

#include "access/working_file.h"
#include "dbf/data_file_access.h"
#include "dbf/each_record.h"
#include "memo/memo_layout.h"
#include "memo/memo_reader.h"
#include "program/program.h"

namespace vornhelm {

namespace {

// The block sizes the xBASE programs write: FoxPro's SET BLOCKSIZE and
// dBASE IV's multiples of 512.
constexpr std::array<uint32_t, 12> kFoxProSizes = {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 1};
constexpr std::array<uint32_t, 7> kDbase4Sizes = {512, 1024, 2048, 4096, 8192, 16384, 32768};

// Calls `visit` with the record number, the field's name and its bytes for
// every memo field of every counted record the file holds.
void ForEachMemoField(Program& p, const std::function<void(uint32_t, const std::string&, std::span<const uint8_t>)>& visit) {
  // kWholeOnly leaves out a last record that the file holds only in part, so every span handed on
  // is a full record.
  ForEachRecord(p, LastRecord::kWholeOnly, [&](uint32_t record, std::span<const uint8_t> bytes) {
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    // Byte 0 is the deletion flag, so the first field starts at offset 1.
    uint32_t offset = 1;
    for (int i = 1; i <= p.file.fieldCount && offset < length; ++i) {
      // The width is cut to what is left of the record, so a descriptor wider than the record
      // cannot make the subspan run past its end.
      const uint32_t width = std::min(FieldWidth(p, i), length - offset);
      const FieldDescriptor* d = p.file.fields[static_cast<size_t>(i)];
      if (d && d->Type() == 'M') visit(record, d->Name(), bytes.subspan(offset, width));
      offset += width;
    }
    // Returning true keeps the walk going, so every record is visited.
    return true;
  });
}

// True when a memo of the dialect starts at byte `at` of the memo file and
// its announced length ends inside the file.
bool MemoStartsAt(Program& p, uint64_t at) {
  const MemoAccess& m = p.memo;
  // This checks that the header fits before anything is read, so a block whose start lies near the
  // end of the file is refused without a short read.
  if (at + kMemoBlockHeader > m.fileSize) return false;
  std::array<uint8_t, kMemoBlockHeader> head{};
  const IoResult read = WorkingFile(p).Read(static_cast<uint32_t>(at), head, Stream::kMemo);
  if (!read.ok() || read.count != head.size()) return false;
  if (!HasMemoSignature(m.dialect, head)) return false;
  const int32_t length = HeaderTextLength(m.dialect, head);
  // A negative length is refused. The end is summed in 64 bits, so a large length cannot wrap back
  // below the file size.
  return length >= 0 && at + kMemoBlockHeader + static_cast<uint64_t>(length) <= m.fileSize;
}

}  // namespace

std::vector<MemoPointerFinding> FindBadMemoPointers(Program& p) {
  std::vector<MemoPointerFinding> found;
  if (!p.State(MemoOpen) || p.memo.blockSize == 0) return found;
  const MemoScanLimits limits = ScanLimits(p.memo.dialect, p.memo.fileSize, BlockBytes(p.memo.blockSize));
  ForEachMemoField(p, [&](uint32_t record, const std::string& name, std::span<const uint8_t> field) {
    int32_t block = 0;
    PointerProblem problem = TestPointerCharacters(field, limits, block);
    // Block 0 is an empty field. dBASE III blocks carry no signature, so only the other dialects
    // get the extra check. For example, block 8 with 64-byte blocks is tested at byte 512.
    if (problem == PointerProblem::kNone && block > 0 && p.memo.dialect != MemoDialect::kDbase3 &&
        !MemoStartsAt(p, uint64_t{static_cast<uint32_t>(block)} * BlockBytes(p.memo.blockSize)))
      problem = PointerProblem::kIllegalBlock;
    if (problem != PointerProblem::kNone) found.push_back({record, name, problem});
  });
  return found;
}

std::vector<uint32_t> MemoPointers(Program& p) {
  std::vector<uint32_t> blocks;
  // Unlike FindBadMemoPointers, these limits depend on neither the dialect nor the file size. A
  // pointer is kept on its characters alone, because the block size it is judged by is still
  // unknown.
  const MemoScanLimits any{1, INT32_MAX};
  ForEachMemoField(p, [&](uint32_t, const std::string&, std::span<const uint8_t> field) {
    int32_t block = 0;
    if (TestPointerCharacters(field, any, block) == PointerProblem::kNone && block > 0)
      blocks.push_back(static_cast<uint32_t>(block));
  });
  return blocks;
}

uint32_t BlockSizeFromPointers(Program& p) {
  const MemoDialect dialect = p.memo.dialect;
  // Without a block signature, no candidate size could be proven for dBASE III.
  if (!p.State(MemoOpen) || dialect == MemoDialect::kDbase3) return 0;
  const std::vector<uint32_t> blocks = MemoPointers(p);
  if (blocks.empty()) return 0;
  const std::span<const uint32_t> sizes =
      dialect == MemoDialect::kFoxPro ? std::span<const uint32_t>(kFoxProSizes) : std::span<const uint32_t>(kDbase4Sizes);
  uint32_t fitting = 0;
  for (const uint32_t size : sizes) {
    const bool fits = std::all_of(blocks.begin(), blocks.end(), [&](uint32_t block) {
      // This is done in 64 bits, because a block number near the top of its range times 32768
      // would overflow 32 bits. For example, pointer 8 gives byte 256 at size 32, inside the
      // header, so 32 fails, while it gives byte 512 at size 64.
      const uint64_t at = uint64_t{block} * size;
      // The first 512 bytes are the memo header in both dialects.
      return at >= kMemoHeaderBytes && MemoStartsAt(p, at);
    });
    if (!fits) continue;
    // A second fitting size makes the answer ambiguous, so 0 is returned at once and the rest is
    // not tried.
    if (fitting != 0) return 0;
    fitting = size;
  }
  return fitting;
}

}  // namespace vornhelm
