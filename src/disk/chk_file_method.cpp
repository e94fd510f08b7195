// External repair from CHKDSK recovery files: a new output file made of the
// table up to the break, every recovery file (FILEnnnn.CHK, FSCKnnnn.REC)
// whose first cluster continues it, and the rest of the table. The input
// file is left as it was.
#include <cstdio>
#include <span>

#include "dbf/data_file_access.h"
#include "diagnosis/recovery_files.h"
#include "disk/cluster_match.h"
#include "disk/external_repair_run.h"
#include "dos/dos_path.h"
#include "program/program.h"
#include "program/shell_service.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

constexpr uint32_t kCopyPiece = 28672;  // DataBuffer's size

std::string Formatted(const char* format, const std::string& text) {
  std::string out(text.size() + 80, '\0');
  out.resize(static_cast<size_t>(std::snprintf(out.data(), out.size(), format, text.c_str())));
  return out;
}

// Copies from `from` (at its position) to the end of the output file in
// pieces of `piece` bytes; false after a failed read or a short write, which
// is reported.
bool CopyRest(Program& p, DosHandle from, uint32_t piece, uint64_t* copied) {
  std::vector<uint8_t> buffer(piece);
  for (;;) {
    uint32_t got = 0;
    if (p.dos.Read(from, buffer, got) != kDosOk) {
      p.ui.MessageBoxApp(msg::kWriteFailed);
      return false;
    }
    if (got == 0) return true;
    uint32_t put = 0;
    if (p.dos.Write(p.file.workHandle, std::span<const uint8_t>(buffer).first(got), put) != kDosOk ||
        put != got) {
      p.ui.MessageBoxApp(msg::kWriteFailed);
      return false;
    }
    if (copied) *copied += got;
  }
}

enum class ChkStep { kNext, kStop };

// One recovery file: tested by its first cluster and, when it matches,
// copied whole behind what the output holds.
ChkStep TakeChkdskFile(ExternalRepairRun& run, const std::string& path) {
  Program& p = run.p;
  DosHandle handle = 0;
  if (p.dos.Open(path, OpenMode::kRead, handle) != kDosOk) {
    p.ui.MessageBox(Formatted("External repair file %s open error.", path));
    return ChkStep::kStop;
  }
  p.ui.StatusLine(Formatted("checking %s", path));
  const std::span<uint8_t> block = std::span<uint8_t>(run.cluster).first(run.clusterSize);
  uint32_t got = 0;
  if (p.dos.Read(handle, block, got) != kDosOk || got < run.clusterSize) {
    (void)p.dos.Close(handle);  // only read
    p.ui.MessageBox(Formatted("%s is not a valid CHKDSK recovered file.", path));
    return ChkStep::kStop;
  }
  if (ClusterContinuesRecords(p, block, run.phase)) {
    p.ui.StatusLine(Formatted("adding %s", path));
    uint32_t at = 0;
    uint64_t copied = 0;
    bool whole = false;
    if (p.dos.Seek(handle, 0, SeekFrom::kStart, at) != kDosOk)
      p.ui.MessageBox(Formatted("External repair file %s open error.", path));
    else
      whole = CopyRest(p, handle, run.clusterSize, &copied);
    run.Advance(copied);
    if (!whole) {
      (void)p.dos.Close(handle);  // only read; the failure is reported
      return ChkStep::kStop;
    }
  }
  (void)p.dos.Close(handle);  // only read
  return ChkStep::kNext;
}

// The output file becomes the working file, in its own directory.
void MoveToOutput(Program& p, Shell& shell) {
  const PathParts parts = SplitPath(p.shell.outputPath);
  std::string directory = parts.drive + parts.directory;
  if (directory.empty()) directory = p.shell.workingDirectory;
  const std::string name = parts.name + parts.extension;
  if (shell.ChangeDirectory(directory) != 0) {
    p.shell.workingDirectory = directory;
    if (p.shell.workingDirectory.back() != '\\') p.shell.workingDirectory += '\\';
    p.ClearState(DiskChecked);
  }
  p.shell.inputFileName = name;
}

}  // namespace

void JoinChkdskFiles(ExternalRepairRun& run) {
  Program& p = run.p;
  if (!p.State(OutputCopy)) {
    CloseDataFile(p);
    const int chosen = run.shell.ChooseOutputFile(msg::kOutputForExternalRepair);
    if (chosen != 0 || !p.State(OutputCopy) || !p.State(InputOpen)) {
      OpenDataFileIfClosed(p);
      return;
    }
  }
  const uint32_t sizeBefore = p.file.fileSize;
  uint32_t at = 0;
  if (p.dos.Seek(p.file.workHandle, run.position, SeekFrom::kStart, at) != kDosOk ||
      p.dos.Seek(p.file.inputHandle, run.position, SeekFrom::kStart, at) != kDosOk) {
    p.ui.MessageBoxApp(msg::kWriteFailed);
    return;
  }
  ForEachRecoveryFile(p.dos, p.shell.rootPath,
                      [&](const std::string& path) { return TakeChkdskFile(run, path) == ChkStep::kNext; });
  const bool whole = CopyRest(p, p.file.inputHandle, kCopyPiece, nullptr);
  p.ui.StatusLine("");
  // An output copy without the rest of the input is no repaired table: the
  // failure has been reported and nothing is announced.
  if (!whole) return;
  uint32_t sizeAfter = 0;
  if (p.dos.Seek(p.file.workHandle, 0, SeekFrom::kEnd, sizeAfter) != kDosOk) {
    p.ui.MessageBoxApp(msg::kWriteFailed);
    return;
  }
  const std::string recovered = RecoveryLine(p, sizeBefore, sizeAfter);
  // What the file state holds of the output copy is older than what was
  // just written: nothing of it may be written back.
  p.ClearState(BufferDirty | HeaderDirty);
  CloseDataFile(p);
  MoveToOutput(p, run.shell);
  p.ui.DiscardInput();
  p.ui.MessageBox("External repair complete, input file closed, operating on output file.\n" + recovered);
}

}  // namespace vornhelm
