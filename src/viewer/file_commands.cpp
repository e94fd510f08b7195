#include "viewer/file_commands.h"

#include <algorithm>
#include <vector>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "dos/dos_path.h"
#include "viewer/block_commands.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kMessageWriteShort = 35;
constexpr int kMessageInserted = 41;
constexpr int kMessageBlockWritten = 43;
constexpr int kMessageOutputForInsert = 44;
constexpr int kMessageInsertQuestion = 52;
constexpr int kMessagePasteNotFound = 356;
constexpr int kMessagePasteName = 430;
constexpr int kMessageBlockName = 431;
constexpr int kMessageOverwrite = 437;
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
    p.ui.MessageBoxApp(kMessageWriteShort);
    return false;
  }
  return true;
}

// Asks for the block file's name until one is usable; empty when given up.
std::string AskBlockFile(Program& p) {
  for (;;) {
    std::string name;
    if (p.ui.InputLine(kMessageBlockName, name, kNameLength, 0) == kInputEscaped || name.empty()) return {};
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
      if (p.ui.Confirm(kMessageOverwrite, kCentred, kCentred, 0) != kConfirmYes) continue;
      p.dos.Delete(path);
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
    if (p.dos.Seek(p.file.workHandle, from, SeekFrom::kStart, at) != kDosOk ||
        p.dos.Read(p.file.workHandle, std::span(piece).first(want), got) != kDosOk || got == 0)
      return true;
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
    if (p.dos.Read(paste, std::span(piece), got) != kDosOk || got == 0) return true;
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
  if (BlockInBuffer(p)) {
    WriteAll(p, out, std::span(v.dataBuffer).subspan(v.blockStart - v.bufferStart, length));
  } else {
    const uint32_t top = v.windowTop, position = v.position;
    p.ui.WorkingNotice(true);
    // The buffer's changes first, so that the block is read as shown.
    ViewWriteBack(p, false);
    CopyFromWorkingFile(p, v.blockStart - 1, length, out);
    ReturnToView(p, top, position);
    p.ui.WorkingNotice(false);
    ViewRedraw(p);
  }
  p.dos.Close(out);
  p.ui.MessageBoxApp(kMessageBlockWritten);
}

void WriteFile(Program& p) {
  const uint32_t position = p.view.position, top = p.view.windowTop;
  ViewWriteBack(p, false);
  ReturnToView(p, top, position);
}

int PasteFile(Program& p) {
  ViewState& v = p.view;
  const uint32_t modeBits = p.StateFlags & ViewModeBits;
  const uint32_t top = v.windowTop, position = v.position;
  if (!p.State(OutputCopy)) {
    const uint16_t repair = p.RepairCode;
    p.SetState(ViewerFrozen);
    CloseDataFile(p);
    const int chosen = p.chooseOutputFile ? p.chooseOutputFile(p, kMessageOutputForInsert) : 27;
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
  if (p.ui.InputLine(kMessagePasteName, name, kNameLength, 0) == kInputEscaped || name.empty()) return finish(0);
  const std::string path = PathOf(p, name);
  if (!Exists(p, path)) {
    p.ui.MessageBoxApp(kMessagePasteNotFound);
    return finish(kPasteFileNotFound);
  }
  if (p.ui.Confirm(kMessageInsertQuestion, kCentred, kCentred, 1) != kConfirmYes) return finish(0);
  DosHandle paste = 0;
  // The working copy cannot be read while it is being moved apart.
  if (p.dos.SameFile(path, p.shell.outputPath) || p.dos.Open(path, OpenMode::kRead, paste) != kDosOk) {
    p.ui.MessageBoxApp(kMessagePasteNotFound);
    return finish(kPasteFileNotFound);
  }
  ViewWriteBack(p, true);
  uint32_t pasteSize = 0;
  p.dos.Seek(paste, 0, SeekFrom::kEnd, pasteSize);
  const uint32_t at = std::min(v.position > 0 ? v.position - 1 : 0, p.file.fileSize);
  const uint32_t insertedAt = at + 1;
  // The bytes from the cursor on move up behind the pasted ones; they are
  // taken from the working file itself, so that earlier changes stay.
  if (uint64_t{p.file.fileSize} + pasteSize <= 0xFFFFFFFFull && OpenGap(p, at, pasteSize))
    CopyPasteFile(p, paste, at);
  p.dos.Close(paste);

  p.ClearState(ByteEditMode | BytesDeleted | BufferDirty);
  CloseDataFile(p);
  const PathParts output = SplitPath(p.shell.outputPath);
  const std::string directory = output.drive + output.directory;
  if (!directory.empty()) {
    if (p.changeDirectory) {
      p.changeDirectory(p, directory);
    } else {
      p.shell.workingDirectory = directory.back() == '\\' ? directory : directory + "\\";
      p.ClearState(DiskChecked);
    }
  }
  p.shell.inputFileName = output.name + output.extension;
  OpenDataFile(p);
  Resume(p, modeBits & ~ByteEditMode, top, insertedAt);
  p.SetState(ViewerFrozen);
  p.ui.MessageBoxApp(kMessageInserted);
  return finish(0);
}

}  // namespace vornhelm
