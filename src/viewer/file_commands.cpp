#include "viewer/file_commands.h"

#include <algorithm>
#include <vector>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "program/shell_service.h"
#include "dos/dos_path.h"
#include "ui/message_numbers.h"
#include "viewer/block_commands.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kNameLength = 82;
constexpr const char* kSameAsInput = "Output file cannot be the same as input file.";

std::string InputPath(const Program& p) { return p.shell.workingDirectory + p.shell.inputFileName; }

// A typed name without drive and directory lies in the working directory.
std::string PathOf(const Program& p, const std::string& name) {
  const PathParts parts = SplitPath(name);
  if (parts.drive.empty() && parts.directory.empty()) return p.shell.workingDirectory + name;
  return name;
}

bool Exists(Program& p, const std::string& path) {
  FindState find;
  FoundFile found;
  return p.dos.FindFirst(path, find, found) == kDosOk;
}

bool WriteAll(Program& p, DosHandle h, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return true;  // a write of no bytes would cut the file
  uint32_t written = 0;
  if (p.dos.Write(h, bytes, written) != kDosOk || written != bytes.size()) {
    p.ui.MessageBoxApp(msg::kWriteFailed);
    return false;
  }
  return true;
}

// Asks for the block file's name until one is usable; empty when given up.
std::string AskBlockFile(Program& p) {
  for (;;) {
    std::string name;
    if (p.ui.InputLine(msg::kBlockFileName, name, kNameLength, 0) == kInputEscaped || name.empty()) return {};
    name = ToUpper(name);
    const PathParts parts = SplitPath(name);
    const bool bare = parts.drive.empty() && parts.directory.empty();
    const std::string path = PathOf(p, name);
    // Creating the file would empty it: neither the input file nor its copy.
    if ((bare && EqualsNoCase(name, p.shell.inputFileName)) || p.dos.SameFile(path, InputPath(p)) ||
        (p.State(OutputCopy) && p.dos.SameFile(path, p.shell.outputPath))) {
      p.ui.MessageBox(kSameAsInput);
      continue;
    }
    if (Exists(p, path)) {
      if (p.ui.Confirm(msg::kOverwriteQuestion, kCentred, kCentred, 0) != kConfirmYes) continue;
      (void)p.dos.Delete(path);  // the create that follows replaces it, or says it cannot
    }
    return path;
  }
}

// Copies `length` bytes of the working file from offset `from` to `out`.
bool CopyFromWorkingFile(Program& p, uint32_t from, uint32_t length, DosHandle out) {
  std::vector<uint8_t> piece(kFillSize);
  while (length > 0) {
    uint32_t at = 0, got = 0;
    const uint32_t want = std::min(length, kFillSize);
    // The block file cannot be written whole when its bytes cannot be read.
    if (p.dos.Seek(p.file.workHandle, from, SeekFrom::kStart, at) != kDosOk ||
        p.dos.Read(p.file.workHandle, std::span(piece).first(want), got) != kDosOk) {
      p.ui.MessageBoxApp(msg::kWriteFailed);
      return false;
    }
    if (got == 0) return true;  // the block ends with the file
    if (!WriteAll(p, out, std::span(piece).first(got))) return false;
    from += got;
    length -= got;
  }
  return true;
}

// Makes room for `size` bytes at offset `at` of the working file by moving
// everything from there up, last piece first.
bool OpenGap(Program& p, uint32_t at, uint32_t size) {
  const DosHandle h = p.file.workHandle;
  std::vector<uint8_t> piece(kFillSize);
  uint32_t end = p.file.fileSize;
  while (end > at) {
    const uint32_t count = std::min(kFillSize, end - at);
    uint32_t where = 0, got = 0;
    if (p.dos.Seek(h, end - count, SeekFrom::kStart, where) != kDosOk ||
        p.dos.Read(h, std::span(piece).first(count), got) != kDosOk || got != count ||
        p.dos.Seek(h, int64_t{end} - count + size, SeekFrom::kStart, where) != kDosOk ||
        !WriteAll(p, h, std::span(piece).first(count)))
      return false;
    end -= count;
  }
  return true;
}

// Copies the whole paste file into the working file from offset `at`.
bool CopyPasteFile(Program& p, DosHandle paste, uint32_t at) {
  std::vector<uint8_t> piece(kFillSize);
  uint32_t where = 0;
  if (p.dos.Seek(paste, 0, SeekFrom::kStart, where) != kDosOk ||
      p.dos.Seek(p.file.workHandle, at, SeekFrom::kStart, where) != kDosOk)
    return false;
  for (;;) {
    uint32_t got = 0;
    if (p.dos.Read(paste, std::span(piece), got) != kDosOk) {
      p.ui.MessageBoxApp(msg::kFileNotFound);
      return false;
    }
    if (got == 0) return true;
    if (!WriteAll(p, p.file.workHandle, std::span(piece).first(got))) return false;
  }
}

// After the file was closed and opened again: the editor's layout and place.
void Resume(Program& p, uint32_t modeBits, uint32_t top, uint32_t position) {
  p.StateFlags = (p.StateFlags & ~ViewModeBits) | modeBits;
  ReturnToView(p, top, position);
}

}  // namespace

void WriteBlock(Program& p) {
  ViewState& v = p.view;
  if (!p.State(BlockMarked)) {
    p.ui.StatusLine("no block active");
    return;
  }
  const std::string path = AskBlockFile(p);
  if (path.empty()) return;
  DosHandle out = 0;
  if (p.dos.Create(path, out) != kDosOk) {
    p.ui.MessageBox("Cut file create error");
    return;
  }
  const uint32_t length = v.blockEnd - v.blockStart + 1;
  bool written = true;
  if (BlockInBuffer(p)) {
    written = WriteAll(p, out, std::span(v.dataBuffer).subspan(v.blockStart - v.bufferStart, length));
  } else {
    const uint32_t top = v.windowTop, position = v.position;
    p.ui.WorkingNotice(true);
    // The buffer's changes first, so that the block is read as shown.
    ViewWriteBack(p, false);
    written = CopyFromWorkingFile(p, v.blockStart - 1, length, out);
    ReturnToView(p, top, position);
    p.ui.WorkingNotice(false);
    ViewRedraw(p);
  }
  if (p.dos.Close(out) != kDosOk) {
    if (written) p.ui.MessageBoxApp(msg::kWriteFailed);
    written = false;
  }
  if (written) p.ui.MessageBoxApp(msg::kBlockWritten);
}

void WriteFile(Program& p) {
  const uint32_t position = p.view.position, top = p.view.windowTop;
  ViewWriteBack(p, false);
  ReturnToView(p, top, position);
}

int PasteFile(Program& p, Shell& shell) {
  ViewState& v = p.view;
  const uint32_t modeBits = p.StateFlags & ViewModeBits;
  const uint32_t top = v.windowTop, position = v.position;
  if (!p.State(OutputCopy)) {
    const uint16_t repair = p.RepairCode;
    p.SetState(ViewerFrozen);
    CloseDataFile(p);
    const int chosen = shell.ChooseOutputFile(msg::kOutputForInsert);
    if (chosen != 0 || !p.State(InputOpen) || !p.State(OutputCopy)) {
      if (p.State(InputOpen)) CloseDataFile(p);
      p.ClearState(OutputCopy);
      OpenDataFile(p);
      p.RepairCode = repair;
      Resume(p, modeBits, top, position);
      return kPasteNoOutputFile;
    }
    p.RepairCode = repair;
    Resume(p, modeBits, top, position);
  }
  p.SetState(ViewerFrozen);
  auto finish = [&p](int result) {
    p.ClearState(ViewerFrozen);
    ViewRedraw(p);
    ViewPositionLine(p);
    return result;
  };

  std::string name;
  if (p.ui.InputLine(msg::kInsertFileName, name, kNameLength, 0) == kInputEscaped || name.empty()) return finish(0);
  const std::string path = PathOf(p, name);
  if (!Exists(p, path)) {
    p.ui.MessageBoxApp(msg::kFileNotFound);
    return finish(kPasteFileNotFound);
  }
  if (p.ui.Confirm(msg::kInsertQuestion, kCentred, kCentred, 1) != kConfirmYes) return finish(0);
  DosHandle paste = 0;
  // The working copy cannot be read while it is being moved apart.
  if (p.dos.SameFile(path, p.shell.outputPath) || p.dos.Open(path, OpenMode::kRead, paste) != kDosOk) {
    p.ui.MessageBoxApp(msg::kFileNotFound);
    return finish(kPasteFileNotFound);
  }
  ViewWriteBack(p, true);
  uint32_t pasteSize = 0;
  if (p.dos.Seek(paste, 0, SeekFrom::kEnd, pasteSize) != kDosOk) {
    (void)p.dos.Close(paste);  // only read
    p.ui.MessageBoxApp(msg::kFileNotFound);
    return finish(kPasteFileNotFound);
  }
  const uint32_t at = std::min(v.position > 0 ? v.position - 1 : 0, p.file.fileSize);
  const uint32_t insertedAt = at + 1;
  // The bytes from the cursor on move up behind the pasted ones; they are
  // taken from the working file itself, so that earlier changes stay.
  const bool inserted = uint64_t{p.file.fileSize} + pasteSize <= 0xFFFFFFFFull && OpenGap(p, at, pasteSize) &&
                        CopyPasteFile(p, paste, at);
  (void)p.dos.Close(paste);  // only read

  p.ClearState(ByteEditMode | BytesDeleted | BufferDirty);
  CloseDataFile(p);
  const PathParts output = SplitPath(p.shell.outputPath);
  const std::string directory = output.drive + output.directory;
  // Without the shell's change of directory the output copy is still found
  // in its own directory.
  if (!directory.empty() && shell.ChangeDirectory(directory) != 0) {
    p.shell.workingDirectory = directory.back() == '\\' ? directory : directory + "\\";
    p.ClearState(DiskChecked);
  }
  p.shell.inputFileName = output.name + output.extension;
  OpenDataFile(p);
  Resume(p, modeBits & ~ByteEditMode, top, insertedAt);
  p.SetState(ViewerFrozen);
  // A failed insert has said so already; it is not announced as done.
  if (inserted) p.ui.MessageBoxApp(msg::kFileInserted);
  return finish(0);
}

}  // namespace vornhelm
