// Un-cross-link: of two files whose chains merged, the one that does not own
// the shared part is cut just before the shared cluster.
#include <string>
#include <vector>

#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "disk/boot_sector.h"
#include "disk/chain_steps.h"
#include "disk/directory_lookup.h"
#include "disk/disk_repairs.h"
#include "disk/fat_image.h"
#include "fat/fat_entry.h"
#include "program/program.h"
#include "program/shell_service.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

// Help context pushed while the repair runs and popped before UncrossLink returns.
constexpr int kHelpUncrossLink = 0xC037;

// Shown when the input file passed the record scan; the other file is then cut.
constexpr std::string_view kCleanText =
    " No errors have been detected in the input file. We advise you to answer Yes\n to the "
    "question presented in the window below. This action will remove the\n cross-link and "
    "preserve the datafile's allocation chain.\n\n After exiting from VORNHELM, it would be "
    "advisable to run the DOS CHKDSK\n utility with the /F switch to capture the lost clusters "
    "(that resulted from\n removal of the cross-link) into a CHK file.\n";
// Shown when the input file is damaged; it is then cut itself and, if lost chains were found,
// external repair follows.
constexpr std::string_view kDamagedText =
    " Errors have been found in the selected file. Terminate the file's allocation\n chain by "
    "answering Yes to the question below. If VORNHELM also detects the\n presence of lost "
    "clusters on the disk, it will run external damage repair\n after the un-cross operation "
    "completes.";

// Splits at each newline for the text window; a final newline adds no empty line, but two in a row
// give one, as "a\n\nb" gives "a", "", "b".
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Returns the first cross-link finding in findings order: with samePath, the one whose text equals
// path exactly, case included; otherwise one for another path that shares the cluster `shared`.
const DiskFindingItem* CrossLinkOf(const Program& p, const std::string& path, bool samePath,
                                   uint16_t shared) {
  for (const DiskFindingItem& item : p.disk.findings) {
    if (!item.record || item.record->kind != kFindingCrossLink) continue;
    if (samePath ? item.text == path : (item.text != path && item.record->cluster == shared))
      return &item;
  }
  return nullptr;
}

bool HasLostChain(const Program& p) {
  for (const DiskFindingItem& item : p.disk.findings)
    if (item.record && item.record->kind == kFindingLostChain) return true;
  return false;
}

// Ends the chain from `first` at the cluster whose FAT value is `shared`.
int CutBefore(Program& p, uint32_t first, uint32_t shared) {
  // Example: chain 10, 11, 12, 13 with shared 12 stops at k = 11, which becomes the end, so 10 and
  // 11 are kept. A chain that never reaches shared is ended at its last data cluster; the step
  // bound stops a looping chain.
  uint32_t k = first;
  for (uint32_t steps = 0; steps <= p.disk.geometry.highestCluster && IsDataCluster(p, k); ++steps) {
    const uint16_t next = FatGet(p, k);
    if (next == shared || !IsDataCluster(p, next)) break;
    k = next;
  }
  // Reached only when first is not a data cluster.
  if (!IsDataCluster(p, k)) return 1;
  FatSet(p, k, FatEndOfChainMark(p.disk.geometry.fatBits));
  // The cut reaches the disk only here; a failed write gives a nonzero result.
  return WriteFat(p);
}

// Holds what UncrossLink needs after Run: the window to close, whether the cut was written, and
// whether the input scanned clean.
struct Uncross {
  Program& p;
  DiagnosisHost& host;
  int window = -1;
  bool cut = false;
  bool inputClean = false;

  // Steps 5 to 13; false when it stopped on the way.
  void Run() {
    if (p.disk.findings.empty()) {
      p.ui.MessageBox(" No cross linking detected on disk. ");
      return;
    }
    LoadHeader(p, LoadMode::kRecheck);
    p.ui.StatusLine("checking for data errors");
    const uint32_t good = ScanRecords(p, host);
    // Clean means a valid header and every counted record sound.
    inputClean = p.State(HeaderValid) && good == p.file.workingHeader.recordCount;
    // Closed before the directory and FAT are touched; UncrossLink reopens it.
    CloseDataFile(p);
    const std::string input = p.shell.workingDirectory + p.shell.inputFileName;
    const DiskFindingItem* mine = CrossLinkOf(p, input, true, 0);
    if (!mine) {
      p.ui.MessageBox("Cannot locate crossed link in input file.");
      return;
    }
    const uint16_t shared = mine->record->cluster;
    const DiskFindingItem* other = CrossLinkOf(p, input, false, shared);
    if (!other) {
      p.ui.MessageBox(" ERROR: Cannot locate other files crossed link to input file.");
      return;
    }
    p.dos.DiskReset();
    // A clean input keeps the shared clusters, so the other file is cut.
    const DiskFindingItem* victim = inputClean ? other : mine;
    window = p.ui.OpenTextWindow(4, 0, 12, 80, Lines(inputClean ? kCleanText : kDamagedText), true);
    if (p.ui.Confirm(inputClean ? msg::kCutOtherFileQuestion : msg::kCutInputFileQuestion, 16, kCentred, kConfirmYes) !=
        kConfirmYes)
      return;
    if (LocateDirectoryEntry(p, victim->text) != 0) {
      p.ui.MessageBox(inputClean ? "ERROR: Cannot locate crossed file path in uncross."
                                 : "ERROR: Cannot locate input file path in uncross.");
      return;
    }
    cut = CutBefore(p, victim->record->firstCluster, shared) == 0;
  }
};

}  // namespace

int UncrossLink(Program& p, Shell& shell, DiagnosisHost& host) {
  // Clears ExtendedAccess so the boot-sector read chooses the access mode again.
  p.disk.modeFlags = 0;
  if (OpenDataFileIfClosed(p) != 0) return kRepairOpenFailed;
  if (!p.State(DiskChecked)) {
    p.ui.MessageBox("You must first run Diagnosis from the main menu\nbefore running Uncross repair ");
    return kRepairOpenFailed;
  }
  if ((p.Option(kOptRereadDisk) || p.disk.fatImage.empty()) && ReadBootSector(p) != 0)
    return kRepairBootUnusable;
  p.ui.PushHelp(kHelpUncrossLink);
  Uncross run{p, host};
  run.Run();
  if (run.window >= 0) p.ui.CloseTextWindow(run.window);
  p.ui.StatusLine("");
  p.ui.PopHelp();
  FreeFatImage(p);
  OpenDataFileIfClosed(p);
  if (run.cut && !run.inputClean && HasLostChain(p)) ExternalRepair(p, shell, host, kExternalAfterUncross);
  // Cleared on every path past the checks, since the findings may no longer match the disk.
  p.ClearState(DiskChecked);
  return 0;
}

}  // namespace vornhelm
