#include "app/interactive.h"

#include <algorithm>
#include <new>

#include "app/change_directory.h"
#include "app/output_file.h"
#include "app/start_file.h"
#include "dbf/data_file_access.h"
#include "ui/boxes.h"
#include "ui/library.h"
#include "ui/message_numbers.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kMainPalette = 1;

constexpr int kNoticeRows = 21;
constexpr int kNoticeColumns = 80;

// The legal notice of the start-up window: 16 lines.
constexpr std::string_view kLegalNotice[16] = {
    "      Diagnosis and repair of dBASE, FoxPro and Clipper tables (.DBF) and",
    "      their memo files (.DBT, .FPT), and of the FAT12/FAT16 disks beneath.",
    "",
    "      VORNHELM is free software. It comes with ABSOLUTELY NO WARRANTY, to",
    "      the extent permitted by law: you use it at your own risk.",
    "",
    "      A repair changes the file it works on. The bytes it replaces go",
    "      first to an undo file beside the table (SALES.DBF: SALES.undo);",
    "      vornhelm --undo SALES.undo puts them back. File / Output file makes",
    "      every repair on a copy and leaves the original untouched.",
    "",
    "      The disk tools write to the disk itself; the sectors they replace",
    "      go to VOLUME_A.undo (for drive A:) in the directory you started in.",
    "",
    "      F1 shows help for the screen you are on. Alt+letter opens a menu;",
    "      Alt-X leaves the program.",
};

std::vector<std::string> NoticeLines() {
  std::vector<std::string> lines;
  lines.push_back(std::string(22, ' ') + "\x04\x04\x04" + "   VORNHELM   " + "\x04\x04\x04");
  lines.emplace_back();
  for (std::string_view line : kLegalNotice) lines.emplace_back(line);
  lines.emplace_back();
  lines.push_back(std::string(22, ' ') + "Press the ENTER key to continue...");
  return lines;
}

}  // namespace

Interactive::Interactive(Dos& dos, Terminal& terminal, volatile std::sig_atomic_t* breakFlag,
                         std::function<bool()> waitForInput)
    : terminal_(terminal, breakFlag, std::move(waitForInput)),
      kit_(terminal_),
      dialogs_(kit_),
      dos_(dos),
      p_(dos_, dialogs_),
      panel_(kit_) {
  dialogs_.SetPanelHook([this] { RefreshPanel(); });
  dialogs_.SetViewerHooks([this] { return p_.State(ViewerShown); },
                          [this] { ViewPositionLine(p_); });
  kit_.SetRecordModeQuery([this] { return p_.State(RecordMode); });
  terminal_.SetBreakHandler([this] { AskToBreak(); });
  terminal_.SetOnPoll([this] { ShowProgress(); });
  BindProcedures();
}

bool Interactive::Prepare() {
  p_.OptionFlags |= kOptRereadDisk;
  ShellState& shell = p_.shell;
  shell.fileMask = "*.DBF";
  shell.inputFileName = "none";
  shell.outputPath.clear();
  shell.currentDrive = p_.dos.CurrentDrive();
  shell.rootPath = std::string(1, shell.currentDrive) + ":\\";
  std::string directory;
  if (p_.dos.CurrentDirectory(shell.currentDrive, directory) != kDosOk) directory.clear();
  shell.workingDirectory = shell.rootPath + directory + (directory.empty() ? "" : "\\");
  p_.file = DataFile{};
  p_.StateFlags = kInitialStateFlags;
  p_.DamageFlags = 0;
  p_.view.pendingDeletion = 0;  // the byte editor's deleted-byte counter
  DiskFree free;
  if (p_.dos.FreeSpace(0, free) == kDosOk)
    shell.clusterSize = static_cast<uint16_t>(free.bytesPerSector * free.sectorsPerCluster);
  try {
    p_.view.dataBuffer.assign(kDataBufferSize, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  try {
    p_.memo.buffer.assign(kMemoBufferSize, 0);
  } catch (const std::bad_alloc&) {
    p_.memo.buffer.clear();
    dialogs_.MessageBox("ERROR: Cannot allocate memo buffer.");
  }
  p_.memo.handle = 0;
  p_.disk.findings.clear();
  return true;
}

bool Interactive::StartUi(const std::string& searchPath, std::string& error) {
  if (!OpenApplicationLibrary(kit_, p_.dos, searchPath, error)) return false;
  kit_.PushAttributeSet(Palettes::kColour);
  kit_.SelectPalette(kMainPalette);
  kit_.SetStatusBar(kit_.AppMessage(msg::kStatusKeys), kit_.AppMessage(msg::kStatusTitle));
  kit_.SetQuitHandler([this] { AskToLeave(); });
  kit_.SetDefaultHelp(kHelpMain);
  return true;
}

void Interactive::StartupNotice() {
  const int window =
      kit_.OpenWindow({kCentre, kCentre, kNoticeRows, kNoticeColumns, "", false, kRoleNormal});
  const std::vector<std::string> lines = NoticeLines();
  for (size_t i = 0; i < lines.size(); ++i)
    kit_.WriteIn(window, static_cast<int>(i), 0, lines[i], kRoleNormal);
  kit_.screen().HideCursor();
  // A click is a press and its release: both belong to the notice.
  if (kit_.DialogEvent().type == Event::Type::kMousePress) kit_.DialogEvent();
  kit_.CloseWindow(window);
  // Step 8: the status row and the bottom row start blank.
  kit_.screen().Fill(kit_.Rows() - 2, 0, 2, kit_.Columns(), ' ', kit_.Attr(kRoleNormal));
}

void Interactive::RunMainMenu() {
  // Opened before the Z switch is applied: its change of directory would
  // otherwise ask for a disk diagnosis again.
  const bool opened = !startFile_.empty() && OpenStartFile(p_, startFile_) == 0;
  if (p_.Option(kOptNoDiskCheck)) p_.SetState(DiskClean | DiskChecked);
  std::optional<Menu> menu = kit_.LoadMenu("MAIN");
  if (!menu) return;
  if (opened) EnableMenuItems(*menu);
  kit_.QueueKey('F');  // the menu opens on its File pull-down
  RunMenu(kit_, *menu, [this](MenuCall& call) { return MenuAction(call); });
}

int Interactive::Run(const std::string& searchPath, std::string& farewell) {
  int code = kExitNormal;
  bool uiStarted = false;
  try {
    if (!Prepare()) {
      dialogs_.MessageBox("FATAL ERROR: cannot allocate data buffer.");
      farewell = "\n\n\nFATAL ERROR: cannot allocate data buffer\n";
      return kExitFatal;
    }
    std::string error;
    uiStarted = StartUi(searchPath, error);
    if (uiStarted) {
      StartupNotice();
      RunMainMenu();
    } else {
      farewell = "vornhelm: " + error + "\n";
      code = kExitFatal;
    }
  } catch (const ProgramEnd& end) {
    code = end.exitCode;
  } catch (const InputEnded&) {
    CloseUnattended();
    farewell = "vornhelm: the input has ended; changes that needed a question were not written\n";
    code = kExitInputEnded;
  }
  p_.disk.findings.clear();
  if (uiStarted) kit_.PopAttributeSet();
  kit_.SetLibrary(Library{});
  return code;
}

void Interactive::AskToLeave() {
  const std::string question =
      kit_.SystemText(kSysQuitQuestion) + " " + kit_.AppMessage(msg::kLeaveQuestion);
  const int answer = ConfirmBox(kit_, question, kCentre, kCentre, 1);
  if (answer != kAnswerYes && answer != kAnswerFailed) return;
  // Leaving closes the data file as File / Exit does, asking what it asks;
  // Esc on its question about a changed header stays.
  if (!CloseAsked()) return;
  throw ProgramEnd{kExitNormal};
}

void Interactive::CloseUnattended() {
  // Nobody can answer now: what would be written only after a question
  // (anything into the input file, a header that is still invalid) is
  // dropped; the work on an output copy is written as Exit writes it.
  if (!p_.State(OutputCopy)) p_.ClearState(BufferDirty | BytesDeleted | HeaderDirty);
  if (!p_.State(HeaderValid)) p_.ClearState(HeaderDirty);
  try {
    CloseDataFile(p_);
  } catch (const InputEnded&) {
    // A message box of the close could not be answered either.
  }
}

namespace {
constexpr int kProgressWidth = 18;  // the right end of the status row
}  // namespace

void Interactive::ShowProgress() {
  // Beside the viewer the row's right part is the viewer's.
  if (p_.State(ViewerShown)) return;
  std::string note = progress_.Due(p_.view.position, p_.file.fileSize);
  if (note.empty()) return;
  note.insert(0, static_cast<size_t>(std::max(0, kProgressWidth - static_cast<int>(note.size()))), ' ');
  kit_.Write(kit_.StatusRow(), kit_.Columns() - kProgressWidth, note, kRoleStatus);
  kit_.Refresh();
}

void Interactive::ClearProgress() {
  progress_.Stop();
  if (progress_.Shown()) kit_.ClearRow(kit_.StatusRow(), kit_.Columns() - kProgressWidth, kProgressWidth);
}

void Interactive::AskToBreak() {
  if (ConfirmBox(kit_, kit_.AppMessage(msg::kBreakQuestion), kCentre, kCentre, 0) == kAnswerYes)
    throw ProgramEnd{kExitBreak};
}

}  // namespace vornhelm
