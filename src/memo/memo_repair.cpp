#include "memo/memo_repair.h"

#include <algorithm>
#include <string>
#include <vector>

#include "memo/memo_layout.h"
#include "memo/memo_pointer_check.h"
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

int MemoRepair(Program& p) {
  if (p.file.memoFields.empty() && !HasBinaryMemoFields(p)) {
    p.ui.MessageBox("File does not contain a memo field.");
    return -1;
  }
  if (!p.State(MemoOpen) || p.memo.buffer.size() < kMemoBufferSize) return 0;
  MemoAccess& m = p.memo;
  if (m.blockSize == 0) {
    m.blockSize = static_cast<int16_t>(DefaultBlockSize(m.dialect));
    ZeroBlockSizeNotice(p);
  }
  const uint32_t blockBytes = BlockBytes(m.blockSize);
  const uint32_t count = HeaderBlockBytes(blockBytes);
  const std::span<uint8_t> header = std::span(m.buffer).first(count);
  uint32_t at = 0;
  if (p.dos.Seek(m.handle, 0, SeekFrom::kStart, at) != kDosOk) {
    p.ui.MessageBox("DISK ERROR: Memo File Seek Error, Run Diagnosis on file.");
    return -1;
  }
  uint32_t got = 0;
  if (p.dos.Read(m.handle, header, got) != kDosOk || got < count) {
    p.ui.MessageBox("ERROR: Cannot read memo header in file.");
    return -10;
  }
  const uint32_t nextFree = RepairedNextFreeBlock(m.dialect, m.fileSize, blockBytes);
  WriteRepairedHeader(m.dialect, header, nextFree, static_cast<uint16_t>(blockBytes));
  uint32_t written = 0;
  if (p.dos.Seek(m.handle, 0, SeekFrom::kStart, at) != kDosOk ||
      p.dos.Write(m.handle, header, written) != kDosOk || written < count) {
    p.ui.MessageBox("ERROR: Cannot write memo header in file.");
    return -10;
  }
  m.nextFreeBlock = nextFree;
  p.DamageFlags &= ~MemoDamaged;
  p.ui.MessageBox("Memo repair completed sucessfully.");
  return 0;
}

}  // namespace vornhelm
