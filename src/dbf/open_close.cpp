// OpenDataFile and CloseDataFile: the life of the working file.
#include "dbf/data_file_access.h"
#include "memo/memo_copy.h"
#include "program/program.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kMessageWriteShort = 35;
constexpr int kMessageInputNotFound = 40;
constexpr int kMessageCannotCreateOutput = 42;
constexpr int kMessageCloseInputFailed = 50;
constexpr int kMessageCloseOutputFailed = 51;

// Copies the input file into the output copy through DataBuffer.
void CopyInputToOutput(Program& p) {
  DataFile& f = p.file;
  p.ui.Busy(true);
  if (p.view.dataBuffer.size() < kDataBufferSize) p.view.dataBuffer.assign(kDataBufferSize, 0);
  const auto piece = std::span(p.view.dataBuffer).first(kDataBufferSize);
  uint32_t position = 0;
  p.dos.Seek(f.inputHandle, 0, SeekFrom::kStart, position);
  p.dos.Seek(f.workHandle, 0, SeekFrom::kStart, position);
  for (;;) {
    uint32_t got = 0;
    if (p.dos.Read(f.inputHandle, piece, got) != kDosOk || got == 0) break;
    uint32_t written = 0;
    if (p.dos.Write(f.workHandle, piece.first(got), written) != kDosOk || written != got) {
      p.ui.MessageBoxApp(kMessageWriteShort);
      break;
    }
  }
  uint32_t length = 0;
  p.dos.Seek(f.workHandle, 0, SeekFrom::kEnd, length);
  f.fileSize = length;
  p.ui.Busy(false);
}

// Opening on an output copy that already holds the work: its size and its
// header are the copy's, read as the load reads the input's.
void ResumeInCopy(Program& p) {
  DataFile& f = p.file;
  uint32_t length = 0;
  p.dos.Seek(f.workHandle, 0, SeekFrom::kEnd, length);
  f.fileSize = length;
  const DosHandle input = f.inputHandle;
  f.inputHandle = f.workHandle;
  LoadHeader(p, LoadMode::kOpen);
  f.inputHandle = input;
  f.resumeCopy = false;
}

}  // namespace

int OpenDataFile(Program& p) {
  DataFile& f = p.file;
  const std::string path = p.shell.workingDirectory + p.shell.inputFileName;
  FindState find;
  FoundFile found;
  if (p.dos.FindFirst(path, find, found) != kDosOk) {
    p.ui.MessageBoxApp(kMessageInputNotFound);
    return kInputNotFound;
  }
  const bool resume = p.State(OutputCopy) && f.resumeCopy;
  DosHandle output = 0;
  if (p.State(OutputCopy) && (resume ? p.dos.Open(p.shell.outputPath, OpenMode::kReadWrite, output)
                                     : p.dos.Create(p.shell.outputPath, output)) != kDosOk) {
    p.ui.MessageBoxApp(kMessageCannotCreateOutput);
    return kCannotOpen;
  }
  DosHandle input = 0;
  const int opened = p.dos.Open(path, p.State(OutputCopy) ? OpenMode::kRead : OpenMode::kReadWrite, input);
  if (opened != kDosOk) {
    if (output) p.dos.Close(output);
    if (opened == kDosFileTooLarge) p.ui.MessageBox("ERROR: File is larger than 4 GB and cannot be a table.");
    else p.ui.MessageBoxApp(kMessageInputNotFound);
    return kCannotOpen;
  }
  f.inputHandle = input;
  f.workHandle = p.State(OutputCopy) ? output : input;
  f.fileSize = found.size;
  p.SetState(InputOpen);
  if (resume) {
    ResumeInCopy(p);  // the copy's memo file too, by the memo copy path kept
  } else {
    p.memo.copyPath.clear();
    LoadHeader(p, LoadMode::kOpen);
    if (p.State(OutputCopy)) {
      CopyInputToOutput(p);
      CopyMemoBesideOutput(p);
    }
  }
  ViewGoTo(p, 1);
  p.SetState(BufferLoaded);
  p.ui.SetUserMessage(kSlotInputFile, p.shell.inputFileName);
  return 0;
}

int OpenDataFileIfClosed(Program& p) {
  if (p.State(InputOpen)) return 0;
  return OpenDataFile(p) == 0 ? 0 : 1;
}

void CloseDataFile(Program& p) {
  DataFile& f = p.file;
  if (p.State(InputOpen)) ViewWriteBack(p, false);
  if (p.State(HeaderDirty)) WriteHeader(p, f.workHandle, false);
  if (p.State(InputOpen) && p.dos.Close(f.inputHandle) != kDosOk)
    p.ui.MessageBoxApp(kMessageCloseInputFailed);
  if (p.State(OutputCopy) && f.workHandle && f.workHandle != f.inputHandle && p.dos.Close(f.workHandle) != kDosOk)
    p.ui.MessageBoxApp(kMessageCloseOutputFailed);
  f.inputHandle = 0;
  f.workHandle = 0;
  p.ClearState(OutputCopy | InputOpen | StateBit3 | BufferDirty | BufferLoaded | HeaderDirty |
               HeaderValid | BytesDeleted | RecordEditVisited);
  if (p.memo.handle > 0) {
    if (p.dos.Close(p.memo.handle) != kDosOk) p.ui.MessageBox("Error closing memo file");
    else p.memo.handle = 0;
    f.memoFields.clear();
  }
  p.memo.copyPath.clear();
  p.DamageFlags = 0;
  p.ClearState(CharView | ByteEditMode | UnzapRunning | RecordMode | HeaderBuildMode | MemoView);
  p.SetState(ViewerFrozen);
  ReleaseRecordStructures(p, true);
  f.resumeCopy = false;
  f.fileHeader = f.workingHeader = DbfHeader{};
  f.fileKind = kKindNone;
  f.fileSize = 0;
  f.fieldCount = -1;
  f.layout = {};
  f.headerImage.clear();
  f.notes = {};
  f.fields.dialect = TableDialect::kClassic;
  f.recordsMovedFrom = 0;
  p.RepairCode = 0;
  p.view.bufferStart = p.view.bufferEnd = p.view.position = p.view.windowTop = 0;
  p.view.blockStart = p.view.blockEnd = p.view.pendingDeletion = 0;
}

void CloseDataFileKeepingCopy(Program& p) {
  // A copy that was made (the file open on it, or a reopen of it pending).
  const bool copy = p.State(OutputCopy) && (p.State(InputOpen) || p.file.resumeCopy);
  const std::string memoCopy = p.memo.copyPath;
  CloseDataFile(p);
  if (!copy) return;
  p.SetState(OutputCopy);
  p.file.resumeCopy = true;
  p.memo.copyPath = memoCopy;
}

}  // namespace vornhelm
