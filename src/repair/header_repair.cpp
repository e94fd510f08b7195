// HeaderRepair: the output copy, the new header, the re-alignment of the
// data behind it, the copy, and the switch to the output file.
#include "repair/header_repair.h"

#include <algorithm>
#include <string>

#include "access/working_file.h"
#include "dbf/data_file_access.h"
#include "dbf/window_write_back.h"
#include "diagnosis/diagnosis.h"
#include "dos/dos_path.h"
#include "program/program.h"
#include "program/shell_service.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

constexpr int kDonorNameLength = 82;

std::string Format(const char* format, const std::string& value) {
  std::string text = format;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

void RefreshPanel(Program& p) {
  p.ui.RefreshInformationPanel();
}

// Step 2: the output copy every header repair works on.
int EnsureOutputCopy(Program& p, Shell& shell) {
  if (p.State(OutputCopy)) return 0;
  const uint16_t code = p.RepairCode;
  CloseDataFile(p);
  const int chosen = shell.ChooseOutputFile(msg::kOutputForHeaderRepair);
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

int LoadDonor(Program& p, const HeaderScreens& screens) {
  std::string name;
  p.ui.PushHelp(kHelpDonorName);
  const int typed = p.ui.InputLine(msg::kDonorName, name, kDonorNameLength, kEditUpperCase | kEditFileNameChars);
  // Enter on an empty line lists the tables to choose from.
  if (typed == 0 && name.empty()) name = screens.pickDonor(p);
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
  // The donor's header is read the way the input's is, through its own handle.
  LoadHeaderFrom(p, LoadMode::kOpen, FileReader(p.dos, donor, found.size));
  (void)p.dos.Close(donor);  // only read
  if (p.State(HeaderValid)) {
    p.ui.PushHelp(kHelpDonorRead);
    p.ui.MessageBox("Header file read, header contains no errors.");
    p.ui.PopHelp();
  }
  p.SetState(HeaderDirty);
  return 0;
}

// Steps 9 and 10: the input from `dataStart` on, behind the new header.
// False, having said so, when the data could not all be copied.
bool CopyData(Program& p, uint32_t dataStart) {
  WorkingFile file(p);
  p.ui.WorkingNotice(true);
  std::vector<uint8_t>& buffer = p.view.dataBuffer;
  if (buffer.size() < kDataBufferSize) buffer.resize(kDataBufferSize);
  const auto piece = std::span(buffer).first(kDataBufferSize);
  bool copied = true;
  for (uint32_t from = dataStart - 1, to = p.file.workingHeader.headerLength;;) {
    const IoResult got = file.Read(from, piece, Stream::kInput);
    if (!got.ok()) copied = false;
    if (!got.ok() || got.count == 0) break;
    if (!file.Write(to, piece.first(got.count)).ok()) {
      copied = false;
      break;
    }
    from += got.count;
    to += got.count;
  }
  p.ui.WorkingNotice(false);
  if (!copied) p.ui.MessageBoxApp(msg::kWriteFailed);
  return copied;
}

// Step 12: the output file becomes the working file, in place.
void SwitchToOutput(Program& p, Shell& shell) {
  const std::string output = p.shell.outputPath;
  CloseDataFile(p);
  const PathParts parts = SplitPath(output);
  const std::string directory = parts.drive + parts.directory;
  // Without the shell's change of directory the output copy is still found
  // in its own directory.
  if (!directory.empty() && shell.ChangeDirectory(directory) != 0)
    p.shell.workingDirectory = directory.back() == '\\' ? directory : directory + "\\";
  p.SetState(DiskChecked);
  p.shell.inputFileName = parts.name + parts.extension;
  OpenDataFile(p);
}

}  // namespace

int ObtainNewHeader(Program& p, const HeaderScreens& screens) {
  p.ui.PushHelp(kHelpDonorQuestion);
  const int answer = p.ui.Confirm(msg::kDonorQuestion, kCentred, kCentred, 1);
  p.ui.PopHelp();
  if (answer == kConfirmEscape) return kHeaderSourceCancelled;
  if (answer == kConfirmYes) return LoadDonor(p, screens);
  return screens.build(p);
}

int HeaderRepair(Program& p, Shell& shell, const HeaderScreens& screens) {
  p.ui.ClearBottomRow();
  if (EnsureOutputCopy(p, shell) != 0) return kNoOutputFile;
  if (ObtainNewHeader(p, screens) != 0) return kHeaderSourceFailed;
  p.ClearState(ViewModeBits);
  p.SetState(ByteEditMode | ViewerShown | RecordMode);
  if (WriteHeader(p, p.file.workHandle, true) == 0 && p.State(HeaderValid)) {
    const uint32_t dataStart = screens.findDataStart(p);
    const bool copied = CopyData(p, dataStart);
    p.ClearState(ByteEditMode | BytesDeleted | BufferDirty);
    // An output copy without all of the data is no repaired table: the work
    // stays where it is and nothing is announced.
    if (copied) {
      SwitchToOutput(p, shell);
      screens.scanPattern(p);
      if (p.State(HeaderDirty)) WriteHeader(p, p.file.workHandle, true);
      WriteBackWindow(p, true);
      p.ui.PushHelp(kHelpHeaderRepairDone);
      p.ui.MessageBox("Header repair complete, input file closed, operating now on output file.");
      p.ui.PopHelp();
      RefreshPanel(p);
    }
  }
  p.ClearState(ViewerShown);
  return kHeaderRepairDone;
}

}  // namespace vornhelm
