#include "memo/memo_repair.h"

#include <algorithm>
#include <string>
#include <vector>

#include "access/working_file.h"
#include "memo/memo_layout.h"
#include "memo/memo_pointer_check.h"
#include "memo/memo_pointers.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr int kNoticeRow = 6;
constexpr int kNoticeColumn = 1;
constexpr int kNoticeRows = 14;
constexpr int kNoticeColumns = 78;

// The notice shown before a zero block size is replaced; any key goes on.
void ZeroBlockSizeNotice(Program& p) {
  std::vector<std::string> lines = {
      " The memo block size indicator in the memo file header indicates a zero",
      " size for the memo blocks. This indicator will now be set to the FoxPro",
      " default value of 64. After memo repair, exit from the program, open the",
      " file in FoxPro and check the memo fields in several records. If you see",
      " garbled or shifted memo texts, ask your software supplier for help in",
      " determining the correct block size.",
  };
  lines.resize(10);
  lines.push_back(" Press Enter to continue");
  const int window = p.ui.OpenTextWindow(kNoticeRow, kNoticeColumn, kNoticeRows, kNoticeColumns, lines, true);
  if (p.ui.KeyWaiting()) p.ui.ReadKey();
  p.ui.WaitEvent();
  p.ui.CloseTextWindow(window);
}

// How much of the first block is read and written back: the block, but
// never less than the header fields nor more than the memo buffer holds.
uint32_t HeaderBlockBytes(uint32_t blockBytes) {
  return std::clamp<uint32_t>(blockBytes, 32, kMemoTextLimit);
}

}  // namespace

Outcome RepairMemoHeader(Program& p, const MemoRepairChoice& choice) {
  if (p.file.memoFields.empty() && !HasBinaryMemoFields(p))
    return Outcome::Failed(-1, "File does not contain a memo field.");
  if (!p.State(MemoOpen) || p.memo.buffer.size() < kMemoBufferSize) return Outcome::Done();
  MemoAccess& m = p.memo;
  if (choice.blockBytes != 0) m.blockSize = static_cast<int16_t>(choice.blockBytes);
  if (m.blockSize == 0) return Outcome::Failed(-1, "The memo block size is not known.");
  const uint32_t blockBytes = BlockBytes(m.blockSize);
  const uint32_t count = HeaderBlockBytes(blockBytes);
  const std::span<uint8_t> header = std::span(m.buffer).first(count);
  WorkingFile file(p);
  // A read of nothing only positions the file: its failure is the seek's.
  if (const IoResult sought = file.Read(0, {}, Stream::kMemo); !sought.ok())
    return Outcome::Failed(-1, "DISK ERROR: Memo File Seek Error, Run Diagnosis on file.", 0, sought.error);
  if (const IoResult read = file.Read(0, header, Stream::kMemo); !read.ok() || read.count < count)
    return Outcome::Failed(-10, "ERROR: Cannot read memo header in file.", 0, read.error);
  const uint32_t nextFree = RepairedNextFreeBlock(m.dialect, m.fileSize, blockBytes);
  WriteRepairedHeader(m.dialect, header, nextFree, static_cast<uint16_t>(blockBytes));
  if (const IoResult written = file.Write(0, header, Stream::kMemo); !written.ok())
    return Outcome::Failed(-10, "ERROR: Cannot write memo header in file.", 0, written.error);
  m.nextFreeBlock = nextFree;
  p.DamageFlags &= ~MemoDamaged;
  return Outcome::Done("Memo repair completed sucessfully.");
}

int MemoRepair(Program& p) {
  MemoRepairChoice choice;
  const bool memoFields = !p.file.memoFields.empty() || HasBinaryMemoFields(p);
  if (memoFields && p.State(MemoOpen) && p.memo.buffer.size() >= kMemoBufferSize && p.memo.blockSize == 0) {
    choice.blockBytes = DefaultBlockSize(p.memo.dialect);
    // The size stays in memory even when a later step fails.
    p.memo.blockSize = static_cast<int16_t>(choice.blockBytes);
    ZeroBlockSizeNotice(p);
  }
  const Outcome done = RepairMemoHeader(p, choice);
  if (!done.text.empty()) p.ui.MessageBox(done.text);
  // The header is sound now; pointers past the end would share the next memo written.
  if (done.Ok() && p.State(MemoOpen)) {
    if (const size_t bad = FindBadMemoPointers(p).size(); bad > 0)
      p.ui.MessageBox(std::to_string(bad) +
                      " memo pointer(s) still point past the end of the memo file or at no memo.\n"
                      "Memo / Memo pointer scan lists them in MEMOSCAN.TXT.");
  }
  return done.code;
}

}  // namespace vornhelm
