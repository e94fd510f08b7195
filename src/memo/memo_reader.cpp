#include "memo/memo_reader.h"

#include <algorithm>

#include "access/working_file.h"
#include "memo/memo_layout.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr uint8_t kEndMark = 0x1A;
constexpr uint8_t kClipperEndMark = 0x00;
// The dBASE III end-mark zeroing runs up to and including this offset.
constexpr uint32_t kEndMarkClearLimit = 2050;

bool Usable(const Program& p) { return p.State(MemoOpen) && p.memo.buffer.size() >= kMemoBufferSize; }

// After a failed read (its message shown unless `message` is null): the
// current block goes back, the last text is what the caller gets.
uint32_t Fail(Program& p, const char* message) {
  if (message) p.ui.MessageBox(message);
  p.memo.currentBlock = p.memo.savedBlock;
  return p.memo.lastText;
}

// Reads up to `count` bytes of the memo file at `next` into the buffer at
// `offset`, never past the buffer's end, and moves `next` on by what came:
// the reads of one memo follow each other as a file position would. The
// number read.
uint32_t ReadInto(Program& p, uint64_t& next, uint32_t offset, uint32_t count) {
  std::vector<uint8_t>& buffer = p.memo.buffer;
  if (offset >= buffer.size() || next > UINT32_MAX) return 0;
  count = std::min<uint32_t>(count, static_cast<uint32_t>(buffer.size()) - offset);
  if (count == 0) return 0;
  const IoResult read =
      WorkingFile(p).Read(static_cast<uint32_t>(next), std::span(buffer).subspan(offset, count), Stream::kMemo);
  if (!read.ok()) return 0;
  next += read.count;
  return read.count;
}

// Checks the block number and reads the block's first block (at most
// kMemoTextLimit bytes of it) into the zeroed buffer; `next` is where the
// memo goes on in the file. nullptr when done; else the message to show,
// empty for a silent refusal.
const char* LoadFirstBlock(Program& p, int32_t block, uint32_t& got, uint64_t& next) {
  if (block < 1) return kMemoBadPointer;
  if (!Usable(p)) return "";
  const uint32_t blockBytes = BlockBytes(p.memo.blockSize);
  // In 64 bits: a large block number must not wrap around to a block inside the file.
  const uint64_t position = uint64_t(uint32_t(block)) * blockBytes;
  if (blockBytes == 0 || position >= p.memo.fileSize) return kMemoBadPointer;
  WorkingFile file(p);
  // A read of nothing only positions the file: its failure is the seek's,
  // and the buffer keeps the last text. A failing read itself reads nothing,
  // which the dialects' rules report.
  if (!file.Read(static_cast<uint32_t>(position), {}, Stream::kMemo).ok()) return kMemoReadError;
  std::fill(p.memo.buffer.begin(), p.memo.buffer.end(), 0);
  const uint32_t count = std::min(blockBytes, kMemoTextLimit);
  const IoResult read = file.Read(static_cast<uint32_t>(position), std::span(p.memo.buffer).first(count), Stream::kMemo);
  got = read.ok() ? read.count : 0;
  next = position + got;
  return nullptr;
}

// dBASE III: the text runs up to the end mark, searched in up to four chunks.
int32_t ReadDbase3Text(Program& p, uint32_t got, uint64_t next) {
  const bool shortRead = got < BlockBytes(p.memo.blockSize);
  const uint8_t mark = p.Option(kOptClipper) ? kClipperEndMark : kEndMark;
  const std::span<uint8_t> buffer(p.memo.buffer);
  int32_t found = -1;
  uint32_t read = got;
  for (uint32_t chunk = 0; chunk < kDbase3Chunks; ++chunk) {
    if (chunk > 0) {
      const uint32_t n = ReadInto(p, next, chunk * kDbase3Chunk, kDbase3Chunk);
      if (n > 0) read = chunk * kDbase3Chunk + n;
    }
    const int32_t at = FindEndMark(buffer.subspan(chunk * kDbase3Chunk, kDbase3Chunk), mark);
    if (at >= 0) {
      found = static_cast<int32_t>(chunk * kDbase3Chunk) + at;
      break;
    }
  }
  // A last memo that ends inside a partial last block is whole: only a
  // short read that did not reach the end mark may have cut the text.
  if (shortRead && (found < 0 || uint32_t(found) >= read)) p.ui.MessageBox(kMemoReadError);
  if (found < 0) return kDbase3UnendedLength;
  if (mark == kEndMark) std::fill(buffer.begin() + found, buffer.begin() + kEndMarkClearLimit, 0);
  return found;
}

// dBASE IV and FoxPro: the text length is in the block header; the rest of
// a memo longer than its first block is read behind it. False when the
// block does not start a memo.
bool ReadHeadedText(Program& p, uint32_t got, uint64_t next, int32_t& length) {
  const MemoAccess& m = p.memo;
  const std::span<const uint8_t> buffer(m.buffer);
  if (!HasMemoSignature(m.dialect, buffer.first(std::min<size_t>(got, buffer.size())))) return false;
  length = HeaderTextLength(m.dialect, buffer);
  const uint32_t blockBytes = BlockBytes(m.blockSize);
  const uint32_t firstRead = std::min(blockBytes, kMemoTextLimit);
  if (uint64_t{kMemoBlockHeader} + uint32_t(length) > blockBytes) {
    const uint32_t wanted = MemoBytesWanted(length);
    if (wanted > firstRead) ReadInto(p, next, firstRead, wanted - firstRead);
  } else if (uint32_t(length) > got) {
    p.ui.MessageBox(kMemoReadError);
  }
  return true;
}

// The text as it is shown: nothing behind it, carriage returns as spaces.
void CleanText(std::vector<uint8_t>& buffer, uint32_t text, int32_t length) {
  const uint32_t shown = std::min<uint32_t>(uint32_t(length), kMemoTextLimit);
  std::fill(buffer.begin() + text + shown, buffer.begin() + text + kMemoTextLimit, 0);
  for (uint32_t i = text; i < text + shown; ++i)
    if (buffer[i] == 0x0D || buffer[i] == 0x8D) buffer[i] = ' ';
}

}  // namespace

bool ReadRawBlock(Program& p, int32_t block) {
  uint32_t got = 0;
  uint64_t next = 0;
  const char* message = LoadFirstBlock(p, block, got, next);
  if (message && *message) p.ui.MessageBox(message);
  return message == nullptr;
}

std::span<const uint8_t> MemoBufferStart(const Program& p, uint32_t count) {
  return std::span(p.memo.buffer).first(std::min<size_t>(count, p.memo.buffer.size()));
}

namespace {

// The processed read. A failure after the block was loaded reads the memo
// of the restored current block again, so that the memo on show stays what
// the buffer holds; that second read reports nothing.
bool ReadProcessed(Program& p, int32_t block, uint32_t& text, bool report) {
  MemoAccess& m = p.memo;
  text = m.lastText;
  uint32_t got = 0;
  uint64_t next = 0;
  if (const char* message = LoadFirstBlock(p, block, got, next)) {
    if (*message) Fail(p, report ? message : nullptr);
    return false;
  }
  int32_t length = 0;
  uint32_t start = 0;
  if (m.dialect == MemoDialect::kDbase3) {
    length = ReadDbase3Text(p, got, next);
  } else {
    start = kMemoBlockHeader;
    if (!ReadHeadedText(p, got, next, length)) {
      Fail(p, report ? kMemoBadBlock : nullptr);
      if (report && m.currentBlock != block) ReadProcessed(p, m.currentBlock, text, false);
      return false;
    }
  }
  if (!p.State(ViewerFrozen)) CleanText(m.buffer, start, length);
  m.lastText = text = start;
  m.textLength = length;
  return true;
}

}  // namespace

bool TryReadMemoBlock(Program& p, int32_t block, uint32_t& text) { return ReadProcessed(p, block, text, true); }

uint32_t ReadMemoBlock(Program& p, int32_t block, bool raw) {
  if (raw) return ReadRawBlock(p, block) ? 0 : Fail(p, nullptr);
  uint32_t text = 0;
  TryReadMemoBlock(p, block, text);
  return text;
}

bool IsBinaryMemoPointer(const Program& p, uint32_t width) {
  return width == 4 && p.file.layout.dialect == TableDialect::kVisualFoxPro;
}

uint32_t OpenMemoFromPointer(Program& p, std::span<const uint8_t> pointer) {
  p.memo.savedBlock = p.memo.currentBlock;
  // Visual FoxPro keeps the block number in four binary bytes.
  p.memo.currentBlock = IsBinaryMemoPointer(p, static_cast<uint32_t>(pointer.size()))
                            ? static_cast<int32_t>(Le32(pointer.data()))
                            : MemoPointerValue(pointer);
  return ReadMemoBlock(p, p.memo.currentBlock, false);
}

uint32_t NextMemo(Program& p) {
  MemoAccess& m = p.memo;
  m.savedBlock = m.currentBlock;
  const uint32_t blockBytes = BlockBytes(m.blockSize);
  if (Usable(p) && blockBytes != 0) {
    int64_t block = int64_t{m.currentBlock} + MemoStep(m.textLength, blockBytes);
    for (;;) {
      if (block > INT32_MAX || uint64_t(block) * blockBytes >= m.fileSize || !ReadRawBlock(p, int32_t(block))) {
        block = m.savedBlock;
        break;
      }
      if (StartsMemo(m.dialect, MemoBufferStart(p, 4))) break;
      ++block;
    }
    m.currentBlock = static_cast<int32_t>(block);
  }
  return ReadMemoBlock(p, m.currentBlock, false);
}

uint32_t PreviousMemo(Program& p) {
  MemoAccess& m = p.memo;
  const uint32_t blockBytes = BlockBytes(m.blockSize);
  const int32_t first = LowestStepBlock(blockBytes);
  m.savedBlock = m.currentBlock;
  if (Usable(p) && blockBytes != 0) {
    while (int64_t{m.currentBlock} - 1 >= first) {
      --m.currentBlock;
      if (!ReadRawBlock(p, m.currentBlock)) break;
      if (StartsMemo(m.dialect, MemoBufferStart(p, 4))) return ReadMemoBlock(p, m.currentBlock, false);
    }
    m.currentBlock = m.savedBlock;
  }
  return ReadMemoBlock(p, m.currentBlock, false);
}

}  // namespace vornhelm
