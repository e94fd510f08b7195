#pragma once
// The memo reader: one memo at a time into MemoBuffer, by block number, by
// the pointer in a record, or by stepping to the next or previous memo.
// Every function returns the offset of the text in MemoBuffer; after a
// failure (shown in a message box) it is the last text read successfully,
// and the current block is back where it was.
#include <cstdint>
#include <span>

namespace vornhelm {

struct Program;

constexpr const char* kMemoBadPointer = "Invalid memo field pointer in record. Skipping access";
constexpr const char* kMemoReadError = "Error reading memo file, memo may be truncated";
constexpr const char* kMemoBadBlock = "Memo field pointer defines an illegal block location in the memo file.";
// Operations that walk the blocks refuse a header without a block size.
constexpr const char* kMemoZeroBlockSize = "The memo file header gives a block size of 0; run memo repair first.";

// Reads the memo that starts at `block`. `raw`: the first block only, as it
// is in the file, and neither the text length nor the last text changes.
// While ViewerFrozen is set the text comes back as stored; otherwise carriage
// returns become spaces and the buffer behind the text is zeroed.
uint32_t ReadMemoBlock(Program& p, int32_t block, bool raw);
// The processed read of ReadMemoBlock that tells whether it succeeded;
// `text` is the offset it returns.
bool TryReadMemoBlock(Program& p, int32_t block, uint32_t& text);
// Reads the memo the ten pointer characters of a memo field name.
uint32_t OpenMemoFromPointer(Program& p, std::span<const uint8_t> pointer);
// True when a memo field this wide holds its block number in four binary
// bytes (Visual FoxPro) rather than ten digits.
bool IsBinaryMemoPointer(const Program& p, uint32_t width);
uint32_t NextMemo(Program& p);
uint32_t PreviousMemo(Program& p);

// Reads one block raw without touching the access state; false (after its
// message) when it cannot be read. The block is then in MemoBuffer.
bool ReadRawBlock(Program& p, int32_t block);
// The first `count` bytes of MemoBuffer (what a raw read left there).
std::span<const uint8_t> MemoBufferStart(const Program& p, uint32_t count);

}  // namespace vornhelm
