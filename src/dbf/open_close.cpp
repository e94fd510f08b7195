// OpenDataFile and CloseDataFile: the life of the working file.
#include "access/working_file.h"
#include "dbf/data_file_access.h"
#include "dbf/window_write_back.h"
#include "dbf/whole_copy.h"
#include "dbf/memo_copy.h"
#include "program/program.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

// Copies the input file into the output copy through DataBuffer; false
// when a byte did not arrive.
bool CopyInputToOutput(Program& p) {
  DataFile& f = p.file;
  WorkingFile file(p);
  p.ui.Busy(true);
  if (p.view.dataBuffer.size() < kDataBufferSize) p.view.dataBuffer.assign(kDataBufferSize, 0);
  const auto piece = std::span(p.view.dataBuffer).first(kDataBufferSize);
  bool whole = true;
  uint32_t copied = 0;
  for (;;) {
    const IoResult got = file.Read(copied, piece, Stream::kInput);
    if (!got.ok()) whole = false;
    if (!whole || got.count == 0) break;
    if (!file.Write(copied, piece.first(got.count)).ok()) {
      whole = false;
      break;
    }
    copied += got.count;
  }
  p.ui.Busy(false);
  return whole && copied == f.fileSize;
}

// The output copy is made under a temporary name and renamed into place
// when whole; otherwise it is removed and the file is not opened.
bool MakeOutputCopy(Program& p, const std::string& temporary) {
  DataFile& f = p.file;
  const bool copied = CopyInputToOutput(p);
  const DosHandle written = f.workHandle;
  f.workHandle = 0;
  if (!copied) {
    if (p.dos.Close(written) != kDosOk || p.dos.Delete(temporary) != kDosOk) {
      // Only the temporary name can be left behind.
    }
  }
  if (!copied || PublishCopy(p.dos, written, temporary, p.shell.outputPath) != kDosOk ||
      p.dos.Open(p.shell.outputPath, OpenMode::kReadWrite, f.workHandle) != kDosOk) {
    p.ui.MessageBoxApp(msg::kWriteFailed);
    return false;
  }
  // The copy's length; should it not be had, the input's size it was copied from stands.
  uint32_t length = 0;
  if (p.dos.Seek(f.workHandle, 0, SeekFrom::kEnd, length) == kDosOk) f.fileSize = length;
  return true;
}

// Opening on an output copy that already holds the work: its size and its
// header are the copy's, read as the load reads the input's. False when the
// copy's size cannot be had.
bool ResumeInCopy(Program& p) {
  DataFile& f = p.file;
  uint32_t length = 0;
  if (p.dos.Seek(f.workHandle, 0, SeekFrom::kEnd, length) != kDosOk) return false;
  f.fileSize = length;
  LoadHeaderFrom(p, LoadMode::kOpen, WorkingFile(p).Reader(Stream::kWork));
  f.resumeCopy = false;
  return true;
}

// The first window of a file just opened, the cursor on its first byte.
void LoadFirstWindow(Program& p) {
  if (!WorkingFile(p).LoadWindow(1).ok()) {
    p.ui.MessageBox("Seek error during read.");
    return;
  }
  p.view.position = p.view.windowTop = 1;
}

}  // namespace

int OpenDataFile(Program& p) {
  DataFile& f = p.file;
  const std::string path = p.shell.workingDirectory + p.shell.inputFileName;
  FindState find;
  FoundFile found;
  if (p.dos.FindFirst(path, find, found) != kDosOk) {
    p.ui.MessageBoxApp(msg::kInputNotFound);
    return kInputNotFound;
  }
  const bool resume = p.State(OutputCopy) && f.resumeCopy;
  const std::string temporary = p.State(OutputCopy) && !resume ? TemporaryBeside(p.dos, p.shell.outputPath) : "";
  DosHandle output = 0;
  if (p.State(OutputCopy) && (resume ? p.dos.Open(p.shell.outputPath, OpenMode::kReadWrite, output)
                                     : temporary.empty() ? kDosAccessDenied : p.dos.Create(temporary, output)) != kDosOk) {
    p.ui.MessageBoxApp(msg::kCannotCreateOutput);
    return kCannotOpen;
  }
  DosHandle input = 0;
  const int opened = p.dos.Open(path, p.State(OutputCopy) ? OpenMode::kRead : OpenMode::kReadWrite, input);
  if (opened != kDosOk) {
    if (output && (p.dos.Close(output) != kDosOk || (!temporary.empty() && p.dos.Delete(temporary) != kDosOk))) {
      // The input was not opened; a temporary copy is all that can be left.
    }
    if (opened == kDosFileTooLarge) p.ui.MessageBox("ERROR: File is larger than 4 GB and cannot be a table.");
    else p.ui.MessageBoxApp(msg::kInputNotFound);
    return kCannotOpen;
  }
  f.inputHandle = input;
  f.workHandle = p.State(OutputCopy) ? output : input;
  f.fileSize = found.size;
  p.SetState(InputOpen);
  if (resume) {
    // The copy's memo file too, by the memo copy path kept.
    if (!ResumeInCopy(p)) {
      CloseDataFile(p);
      p.ui.MessageBoxApp(msg::kCannotCreateOutput);
      return kCannotOpen;
    }
  } else {
    p.memo.copyPath.clear();
    LoadHeader(p, LoadMode::kOpen);
    if (p.State(OutputCopy)) {
      if (!MakeOutputCopy(p, temporary)) {
        // The input stays the file to work on, never a partial copy.
        p.ClearState(OutputCopy);
        CloseDataFile(p);
        return kCannotOpen;
      }
      CopyMemoBesideOutput(p);
    }
  }
  LoadFirstWindow(p);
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
  if (p.State(InputOpen)) WriteBackWindow(p, false);
  // The records reach the disk before the header that makes them visible.
  if (p.State(HeaderDirty) && f.workHandle && p.dos.Commit(f.workHandle) != kDosOk)
    p.ui.MessageBoxApp(msg::kWriteFailed);
  if (p.State(HeaderDirty)) WriteHeader(p, f.workHandle, false);
  if (p.State(InputOpen) && p.dos.Close(f.inputHandle) != kDosOk)
    p.ui.MessageBoxApp(msg::kCloseInputFailed);
  if (p.State(OutputCopy) && f.workHandle && f.workHandle != f.inputHandle && p.dos.Close(f.workHandle) != kDosOk)
    p.ui.MessageBoxApp(msg::kCloseOutputFailed);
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
  f.windowOnInput = false;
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
