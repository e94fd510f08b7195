#include "dbf/memo_copy.h"

#include <vector>

#include "access/working_file.h"
#include "dbf/whole_copy.h"
#include "dos/dos_path.h"
#include "dbf/memo_header.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr uint32_t kCopyPiece = 32768;
constexpr const char* kCopyFailed =
    "ERROR: Cannot copy the memo file beside the output file; the memo file stays read-only.";

// Copies the open memo file into `target`, a new file not yet the memo
// file; false when any byte did not arrive.
bool CopyMemoFile(Program& p, DosHandle target) {
  std::vector<uint8_t> piece(kCopyPiece);
  WorkingFile file(p);
  uint32_t copied = 0;
  for (;;) {
    const IoResult got = file.Read(copied, piece, Stream::kMemo);
    if (!got.ok()) return false;
    if (got.count == 0) break;
    uint32_t written = 0;
    if (p.dos.Write(target, std::span(piece).first(got.count), written) != kDosOk || written != got.count) return false;
    copied += got.count;
  }
  return copied == p.memo.fileSize;
}

}  // namespace

void CopyMemoBesideOutput(Program& p) {
  if (!p.State(OutputCopy) || !p.State(MemoOpen) || p.memo.handle <= 0) return;
  const PathParts out = SplitPath(p.shell.outputPath);
  const std::string target = MemoPathFor(out.drive + out.directory, out.name + out.extension, p.memo.dialect);
  // An output name that differs from the input's only in its extension
  // would make the copy the input's memo file itself.
  if (p.dos.SameFile(target, p.memo.path)) {
    p.ui.MessageBox(kCopyFailed);
    return;
  }
  // Whole or absent: written under a temporary name, renamed when complete.
  const std::string temporary = TemporaryBeside(p.dos, target);
  DosHandle copy = 0;
  if (temporary.empty() || p.dos.Create(temporary, copy) != kDosOk) {
    p.ui.MessageBox(kCopyFailed);
    return;
  }
  if (!CopyMemoFile(p, copy)) {
    if (p.dos.Close(copy) != kDosOk || p.dos.Delete(temporary) != kDosOk) {
      // Only the temporary name can be left behind.
    }
    p.ui.MessageBox(kCopyFailed);
    return;
  }
  if (PublishCopy(p.dos, copy, temporary, target) != kDosOk) {
    p.ui.MessageBox(kCopyFailed);
    return;
  }
  DosHandle opened = 0;
  if (p.dos.Open(target, OpenMode::kReadWrite, opened) != kDosOk) {
    p.ui.MessageBox(kCopyFailed);
    return;
  }
  (void)p.dos.Close(p.memo.handle);  // the input's memo file was only read: nothing to lose
  p.memo.handle = opened;
  p.memo.path = p.memo.copyPath = target;
}

}  // namespace vornhelm
