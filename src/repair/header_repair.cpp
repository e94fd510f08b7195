// HeaderRepair: the output copy, the new header, the re-alignment of the
// data behind it, the copy, and the switch to the output file.
#include "repair/header_repair.h"

#include <algorithm>
#include <string>

#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "dos/dos_path.h"
#include "program/program.h"
#include "repair/auto_align.h"
#include "repair/donor_list.h"
#include "repair/header_build.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kMessageWriteShort = 35;
constexpr int kMessageOutputPrompt = 355;
constexpr int kMessageDonorName = 419;
constexpr int kMessageDonorQuestion = 435;
constexpr int kDonorNameLength = 82;

std::string Format(const char* format, const std::string& value) {
  std::string text = format;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

void RefreshPanel(Program& p) {
  if (p.refreshInformationPanel) p.refreshInformationPanel(p);
}

// Step 2: the output copy every header repair works on.
int EnsureOutputCopy(Program& p) {
  if (p.State(OutputCopy)) return 0;
  const uint16_t code = p.RepairCode;
  CloseDataFile(p);
  const int chosen = p.chooseOutputFile ? p.chooseOutputFile(p, kMessageOutputPrompt) : kInputEscaped;
  if (chosen != 0 || !p.State(OutputCopy)) {
    if (!p.State(InputOpen)) OpenDataFile(p);
    p.RepairCode = code;
    RefreshPanel(p);
    return kNoOutputFile;
  }
  p.RepairCode = code;
  RefreshPanel(p);
  return 0;
}

// A donor name without a directory is looked for where the table is.
std::string DonorPath(const Program& p, const std::string& name) {
  if (name.find_first_of(":\\/") != std::string::npos) return name;
  return p.shell.workingDirectory + name;
}

int LoadDonor(Program& p) {
  std::string name;
  p.ui.PushHelp(kHelpDonorName);
  const int typed = p.ui.InputLine(kMessageDonorName, name, kDonorNameLength, kEditUpperCase | kEditFileNameChars);
  // Enter on an empty line lists the tables to choose from.
  if (typed == 0 && name.empty()) name = PickDonorFromList(p);
  p.ui.PopHelp();
  if (typed != 0 || name.empty()) return kHeaderSourceCancelled;
  DosHandle donor = 0;
  const std::string path = DonorPath(p, name);
  FindState find;
  FoundFile found;
  if (p.dos.FindFirst(path, find, found) != kDosOk || p.dos.Open(path, OpenMode::kRead, donor) != kDosOk) {
    p.ui.PushHelp(kHelpDonorNotOpened);
    p.ui.MessageBox(Format("Error opening %s for header read.", name));
    p.ui.PopHelp();
    return kHeaderSourceFailed;
  }
  // The donor is read as if it were the input, then the input comes back.
  DataFile& f = p.file;
  const DosHandle input = f.inputHandle;
  const uint32_t size = f.fileSize;
  f.inputHandle = donor;
  f.fileSize = found.size;
  LoadHeader(p, LoadMode::kOpen);
  f.inputHandle = input;
  f.fileSize = size;
  p.dos.Close(donor);
  if (p.State(HeaderValid)) {
    p.ui.PushHelp(kHelpDonorRead);
    p.ui.MessageBox("Header file read, header contains no errors.");
    p.ui.PopHelp();
  }
  p.SetState(HeaderDirty);
  return 0;
}

// Steps 9 and 10: the input from `dataStart` on, behind the new header.
void CopyData(Program& p, uint32_t dataStart) {
  DataFile& f = p.file;
  p.ui.WorkingNotice(true);
  uint32_t at = 0;
  p.dos.Seek(f.inputHandle, dataStart - 1, SeekFrom::kStart, at);
  p.dos.Seek(f.workHandle, f.workingHeader.headerLength, SeekFrom::kStart, at);
  std::vector<uint8_t>& buffer = p.view.dataBuffer;
  if (buffer.size() < kDataBufferSize) buffer.resize(kDataBufferSize);
  for (;;) {
    uint32_t got = 0;
    if (p.dos.Read(f.inputHandle, std::span(buffer).first(kDataBufferSize), got) != kDosOk || got == 0) break;
    uint32_t written = 0;
    if (p.dos.Write(f.workHandle, std::span(buffer).first(got), written) != kDosOk || written != got) {
      p.ui.MessageBoxApp(kMessageWriteShort);
      break;
    }
  }
  p.ui.WorkingNotice(false);
}

// Steps 6 to 8: where the first record really begins in the damaged file.
// The viewer reads the input itself; the output copy already holds the new
// header at its start.
uint32_t FindDataStart(Program& p) {
  DataFile& f = p.file;
  const DosHandle output = f.workHandle;
  f.workHandle = f.inputHandle;
  ViewGoTo(p, 1);
  const int moved = AutoAlign(p);
  // After a removal the view stands at the block's start and the data
  // begins the block's length further on; a removal left undone (a block
  // reaching past the view buffer is never taken from the input) leaves the
  // view on the accepted start itself.
  const bool removed = p.State(BytesDeleted);
  const uint32_t start = p.view.position + (removed ? static_cast<uint32_t>(std::max(moved, 0)) : 0u);
  // Step 11: what the re-alignment did in the view buffer is dropped.
  p.ClearState(ByteEditMode | BytesDeleted | BufferDirty | BlockMarked);
  p.view.pendingDeletion = 0;
  f.workHandle = output;
  return start;
}

// Step 12: the output file becomes the working file, in place.
void SwitchToOutput(Program& p) {
  const std::string output = p.shell.outputPath;
  CloseDataFile(p);
  const PathParts parts = SplitPath(output);
  if (p.changeDirectory) p.changeDirectory(p, parts.drive + parts.directory);
  p.SetState(DiskChecked);
  p.shell.inputFileName = parts.name + parts.extension;
  OpenDataFile(p);
}

}  // namespace

int ObtainNewHeader(Program& p) {
  p.ui.PushHelp(kHelpDonorQuestion);
  const int answer = p.ui.Confirm(kMessageDonorQuestion, kCentred, kCentred, 1);
  p.ui.PopHelp();
  if (answer == kConfirmEscape) return kHeaderSourceCancelled;
  if (answer == kConfirmYes) return LoadDonor(p);
  return BuildHeader(p);
}

int HeaderRepair(Program& p) {
  p.ui.ClearBottomRow();
  if (EnsureOutputCopy(p) != 0) return kNoOutputFile;
  if (ObtainNewHeader(p) != 0) return kHeaderSourceFailed;
  p.ClearState(ViewModeBits);
  p.SetState(ByteEditMode | ViewerShown | RecordMode);
  if (WriteHeader(p, p.file.workHandle, true) == 0 && p.State(HeaderValid)) {
    const uint32_t dataStart = FindDataStart(p);
    CopyData(p, dataStart);
    p.ClearState(ByteEditMode | BytesDeleted | BufferDirty);
    SwitchToOutput(p);
    PatternScan(p);
    if (p.State(HeaderDirty)) WriteHeader(p, p.file.workHandle, true);
    ViewWriteBack(p, true);
    p.ui.PushHelp(kHelpHeaderRepairDone);
    p.ui.MessageBox("Header repair complete, input file closed, operating now on output file.");
    p.ui.PopHelp();
    RefreshPanel(p);
  }
  p.ClearState(ViewerShown);
  return kHeaderRepairDone;
}

}  // namespace vornhelm
