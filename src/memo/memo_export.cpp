#include "memo/memo_export.h"

#include <algorithm>
#include <string>

#include "access/working_file.h"
#include "dos/dos_path.h"
#include "dbf/memo_header.h"
#include "memo/memo_layout.h"
#include "memo/memo_reader.h"
#include "program/program.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

constexpr int kExportNameLength = 80;
constexpr const char* kSameFile = "Output file cannot be the same as input file.";

// Export texts keep their line ends: soft returns become returns, end marks spaces.
void ConvertForExport(std::span<uint8_t> text) {
  for (uint8_t& c : text) {
    if (c == 0x8D) c = 0x0D;
    else if (c == 0x1A) c = ' ';
  }
}

bool Write(Program& p, DosHandle handle, std::span<const uint8_t> bytes) {
  // A write of no bytes would cut the file: there is nothing to write then.
  if (bytes.empty()) return true;
  uint32_t written = 0;
  return p.dos.Write(handle, bytes, written) == kDosOk && written == bytes.size();
}

// True when `path` is a file the export must never replace: the table, its
// output copy or the memo file being exported.
bool NamesOwnFile(Program& p, const std::string& path) {
  if (p.dos.SameFile(path, p.shell.workingDirectory + p.shell.inputFileName)) return true;
  if (p.State(OutputCopy) && p.dos.SameFile(path, p.shell.outputPath)) return true;
  return !p.memo.path.empty() && p.dos.SameFile(path, p.memo.path);
}

// Asks for the export file until a name is accepted; false when the user
// gave none.
bool AskExportName(Program& p, std::string& path, char& drive) {
  const std::string memoName =
      MemoPathFor("", p.shell.inputFileName, MemoDialectFor(p.file.workingHeader.version));
  for (;;) {
    p.ui.StatusLine("Enter file name or press ESC to abort");
    std::string name;
    const int answer = p.ui.InputLine(msg::kExportName, name, kExportNameLength, 0);
    p.ui.StatusLine("");
    if (answer == kInputEscaped || name.empty()) return false;
    name = ToUpper(name);  // DOS names are upper case
    const PathParts parts = SplitPath(name);
    const bool bare = parts.drive.empty() && parts.directory.empty();
    path = bare ? p.shell.workingDirectory + name : name;
    if ((bare && EqualsNoCase(name, memoName)) || NamesOwnFile(p, path)) {
      p.ui.MessageBox(kSameFile);
      continue;
    }
    drive = parts.drive.empty() ? p.shell.currentDrive
                                : static_cast<char>(ToUpper(parts.drive.substr(0, 1))[0]);
    return true;
  }
}

bool EnoughSpace(Program& p, char drive) {
  DiskFree free;
  if (p.dos.FreeSpace(drive, free) != kDosOk) return false;
  // Counted in 32 bits, as the free-space tests always have.
  const uint32_t bytes = free.freeClusters * free.sectorsPerCluster * free.bytesPerSector;
  return bytes >= p.memo.fileSize;
}

// Writes the text of the memo read last; false on a short write.
bool WriteMemo(Program& p, DosHandle out, uint32_t text, uint32_t chunk) {
  MemoAccess& m = p.memo;
  const uint32_t length = static_cast<uint32_t>(std::max(m.textLength, 0));
  const uint32_t inBuffer = std::min(length, kMemoTextLimit);
  std::fill(m.buffer.begin() + text + inBuffer, m.buffer.begin() + text + kMemoTextLimit, 0);
  ConvertForExport(std::span(m.buffer).subspan(text, inBuffer));
  if (length <= chunk) return Write(p, out, std::span(m.buffer).subspan(text, length));
  if (!Write(p, out, std::span(m.buffer).subspan(text, chunk))) return false;
  // The rest straight from the memo file, from the first byte not written.
  const uint64_t from = uint64_t(uint32_t(m.currentBlock)) * BlockBytes(m.blockSize) + text + chunk;
  WorkingFile file(p);
  uint64_t next = from;
  for (uint32_t left = length - chunk; left > 0 && next <= UINT32_MAX;) {
    const auto piece = std::span(m.buffer).first(std::min(left, kMemoTextLimit));
    const IoResult read = file.Read(static_cast<uint32_t>(next), piece, Stream::kMemo);
    if (!read.ok() || read.count == 0) break;  // the file ends before the length
    ConvertForExport(piece.first(read.count));
    if (!Write(p, out, piece.first(read.count))) return false;
    left -= read.count;
    next += read.count;
  }
  return true;
}

// Moves the current block to the next memo start at or behind it; false at the end of the file.
bool AdvanceToMemoStart(Program& p) {
  MemoAccess& m = p.memo;
  const uint32_t blockBytes = BlockBytes(m.blockSize);
  for (; uint64_t(uint32_t(m.currentBlock)) * blockBytes < m.fileSize; ++m.currentBlock) {
    if (!ReadRawBlock(p, m.currentBlock)) return false;
    if (StartsMemo(m.dialect, MemoBufferStart(p, 4))) return true;
    if (m.currentBlock == INT32_MAX) return false;
  }
  return false;
}

// Writes every memo; false on a short write.
bool ExportMemos(Program& p, DosHandle out) {
  MemoAccess& m = p.memo;
  const uint32_t blockBytes = BlockBytes(m.blockSize);
  const uint32_t chunk = m.dialect == MemoDialect::kDbase3 ? kMemoTextLimit : kMemoTextLimit - kMemoBlockHeader;
  m.currentBlock = LowestStepBlock(blockBytes);
  while (AdvanceToMemoStart(p)) {
    uint32_t text = 0;
    if (!TryReadMemoBlock(p, m.currentBlock, text)) return true;
    if (!WriteMemo(p, out, text, chunk)) return false;
    const int64_t next = int64_t{m.currentBlock} + MemoStep(m.textLength, blockBytes);
    if (next > INT32_MAX) break;
    m.currentBlock = static_cast<int32_t>(next);
  }
  return true;
}

}  // namespace

int MemoExport(Program& p) {
  if (!p.State(MemoOpen)) {
    p.ui.MessageBox("Memo file invalid or unreadable, operation not possible.");
    return -1;
  }
  p.SetState(ViewerFrozen);
  p.ui.PushHelp(kHelpMemoExport);
  const auto finish = [&p](int result) {
    p.ClearState(ViewerFrozen);
    p.ui.PopHelp();
    return result;
  };
  std::string path;
  char drive = 0;
  if (!AskExportName(p, path, drive)) return finish(0);
  FindState find;
  FoundFile found;
  if (p.dos.FindFirst(path, find, found) == kDosOk &&
      p.ui.Confirm(msg::kOverwriteQuestion, kCentred, kCentred, 0) == kConfirmYes &&
      p.dos.Delete(path) != kDosOk) {
    p.ui.MessageBoxApp(msg::kCannotCreateOutput);
    return finish(0);
  }
  if (!EnoughSpace(p, drive)) {
    p.ui.MessageBox("Not enough free space on disk, operation aborted");
    return finish(0);
  }
  // Without a block size there are no blocks to walk.
  if (p.memo.blockSize == 0) {
    p.ui.MessageBox(kMemoZeroBlockSize);
    return finish(0);
  }
  DosHandle out = 0;
  if (p.dos.Create(path, out) != kDosOk) {
    p.ui.MessageBox("Error creating output file, operation aborted");
    return finish(0);
  }
  p.ui.WorkingNotice(true);
  const bool written = ExportMemos(p, out);
  p.ui.WorkingNotice(false);
  const bool closed = p.dos.Close(out) == kDosOk;
  if (!written || !closed) {
    p.ui.MessageBox("Error writing output file, disk may be full");
    return finish(-1);
  }
  finish(0);
  p.ui.MessageBox("Done");
  return 0;
}

}  // namespace vornhelm
