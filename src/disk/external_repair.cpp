// External repair: finds the cluster boundary at which a table's good data
// ends and joins data that continues it there, from lost clusters or from
// CHKDSK recovery files.
#include <algorithm>
#include <new>

#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/diagnosis_host.h"
#include "disk/boot_sector.h"
#include "disk/break_position.h"
#include "disk/chain_steps.h"
#include "disk/cluster_match.h"
#include "disk/directory_lookup.h"
#include "disk/disk_repairs.h"
#include "disk/external_repair_run.h"
#include "disk/fat_image.h"
#include "program/program.h"
#include "program/shell_service.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

// The text is picked by whether the run follows the removal of cross-linking. Index 1 is for
// kExternalAfterUncross and index 0 is for every other mode (see ShowIntroduction).
constexpr const char* kIntroduction[] = {
    " If you have not run CHKDSK /F, external repair will ask if you want to \n insert lost "
    "clusters into the input file at the point where VORNHELM has\n detected a discontinuity. "
    "A separate output file is not required in this\n case.\n\n If you have previously run "
    "CHSDSK /F and converted lost chains to files, it\n will have gathered lost chains into "
    "FILExxxx.CHK files. In such case,\n external repair will ask you to identify a separate "
    "output file which will\n contain the data from the damaged file as well as the data in "
    "the CHK files.\n",
    " Removing the cross-linking has produced a chain of lost clusters on the\n It is safe to "
    "assume that these lost clusters contain data that belongs\n to the input file. By "
    "answering Yes to the question below, you will be\n authorizing VORNHELM to add the data in "
    "these lost clusters to the input\n file\n",
};

// Splits at each '\n' into window rows. A trailing newline adds no empty row, but "\n\n" gives an
// empty row between paragraphs.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Step 6: the break, asking whether the table was cut at the end of its
// records when no boundary lies near the first bad record. False when the
// user declined.
bool PlaceBreak(ExternalRepairRun& run) {
  Program& p = run.p;
  const DbfHeader& h = p.file.workingHeader;
  BreakInput in;
  in.firstBad = FindFirstBadRecord(p, run.host, true);
  in.errorPosition = p.diagnosis.errorPosition;
  in.recordLength = h.recordLength;
  in.headerLength = h.headerLength;
  in.clusterSize = run.clusterSize;
  in.recordCount = h.recordCount;
  std::optional<BreakPosition> at = FindBreak(in);
  if (!at) {
    // This is reached only when FindBreak finds no boundary near the first bad record. Any answer
    // other than Yes, Escape included, ends the run before anything on disk is changed.
    if (p.ui.Confirm(msg::kCutAtEndQuestion, 16, kCentred, kConfirmYes) != kConfirmYes) {
      p.ui.MessageBox(" No repairs made, fix damage by selecting Record repair\r from the Repair menu.");
      return false;
    }
    at = BreakAtEndOfRecords(in);
  }
  run.phase = at->phase;
  run.position = at->position;
  // The break position is also stored as the view's position.
  p.view.position = at->position;
  return true;
}

// Step 7: the link cluster and the old continuation. A break inside a
// cluster (at the end of the records) joins behind that cluster.
bool FindLinkCluster(ExternalRepairRun& run) {
  Program& p = run.p;
  // A nonzero result means the input file's directory entry was not located, and the run stops
  // without a message. The chain is then followed from p.disk.found.currentCluster.
  if (LocateDirectoryEntry(p, p.shell.workingDirectory + p.shell.inputFileName) != 0) return false;
  // The step count rounds up. With 512-byte clusters a break at 1024 takes 2 steps and one at 1030
  // takes 3, so a break inside a cluster joins behind it. The sum is widened to 64 bits so it
  // cannot wrap.
  const uint32_t steps = static_cast<uint32_t>(
      (uint64_t{run.position} + run.clusterSize - 1) / run.clusterSize);
  const ChainPosition at = FollowChain(p, p.disk.found.currentCluster, steps);
  // A zero last cluster leaves nothing to link the new data to.
  if (at.last == 0) {
    p.ui.MessageBox(" No repairs made, fix damage by selecting Record repair\r from the Repair menu.");
    return false;
  }
  run.linkCluster = at.last;
  run.oldContinuation = at.reached;
  return true;
}

void Join(ExternalRepairRun& run) {
  Program& p = run.p;
  run.ShowIntroduction();
  if (!PlaceBreak(run) || !FindLinkCluster(run)) return;
  // With no findings left, as after CHKDSK turned lost chains into files, data comes from recovery
  // files into an output copy. Otherwise it comes from the lost clusters the diagnosis found,
  // joined onto the input file itself.
  if (p.disk.findings.empty()) JoinChkdskFiles(run);
  else JoinLostClusters(run);
}

}  // namespace

void ExternalRepairRun::ShowIntroduction() {
  // Closing first lets the introduction be shown again without leaving an earlier window open.
  CloseIntroduction();
  window = p.ui.OpenTextWindow(4, 0, 12, 80, Lines(kIntroduction[mode == kExternalAfterUncross]), true);
}

void ExternalRepairRun::CloseIntroduction() {
  // A window of -1 means none is open, so calling this twice is harmless.
  if (window >= 0) p.ui.CloseTextWindow(window);
  window = -1;
}

void ExternalRepairRun::Advance(uint64_t bytes) {
  // A phase equal to the record length marks a break at the end of the records and stays fixed.
  // Otherwise it is the offset within a record. For example, with length 60, phase 50 plus 30
  // bytes gives 20.
  if (phase != recordLength) phase = static_cast<uint32_t>((phase + bytes) % recordLength);
}

std::string RecoveryLine(uint32_t sizeBefore, uint32_t sizeAfter, uint32_t headerLength, uint32_t recordLength,
                         uint32_t recordCount) {
  auto records = [&](uint32_t size) -> uint64_t {
    // Gives the whole records in a file of that size, capped at the header's count; a file no
    // longer than its header holds none. For example, header 97, records of 10, size 222 gives 12.
    if (recordLength == 0 || size <= headerLength) return 0;
    return std::min<uint64_t>(recordCount, (size - headerLength) / recordLength);
  };
  const uint64_t gained = sizeAfter > sizeBefore ? sizeAfter - sizeBefore : 0;
  // Clamped so that a file which shrank gains zero records instead of wrapping. For example, from
  // 147 bytes (5 records) to 222 bytes (12 records) gains 7.
  const uint64_t recordsGained = records(sizeAfter) - std::min(records(sizeAfter), records(sizeBefore));
  const uint64_t expected = uint64_t{headerLength} + uint64_t{recordCount} * recordLength;
  // This is the full size the header promises. For example, 97 + 20 × 10 = 297, so a file of 222
  // bytes misses 75.
  const uint64_t missing = expected > sizeAfter ? expected - sizeAfter : 0;
  const uint64_t recordsMissing = recordCount - records(sizeAfter);
  auto counted = [](uint64_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); };
  std::string line = "Recovered " + std::to_string(gained) + " bytes (" + counted(recordsGained) + "); ";
  // Both shortfalls must be zero. A file longer than the promised size, such as 298 against 297,
  // still counts as whole.
  if (recordsMissing == 0 && missing == 0) return line + "nothing is missing.";
  return line + "still missing " + std::to_string(missing) + " bytes (" + counted(recordsMissing) + ").";
}

std::string RecoveryLine(const Program& p, uint32_t sizeBefore, uint32_t sizeAfter) {
  const DbfHeader& h = p.file.workingHeader;
  return RecoveryLine(sizeBefore, sizeAfter, h.headerLength, h.recordLength, h.recordCount);
}

int ExternalRepair(Program& p, Shell& shell, DiagnosisHost& host, int mode) {
  // kRepairOpenFailed is returned both when the file cannot be opened and when Diagnosis has not
  // been run.
  if (OpenDataFileIfClosed(p) != 0) return kRepairOpenFailed;
  if (!p.State(DiskChecked)) {
    p.ui.MessageBox("You must first run Diagnosis from the main menu\nbefore running external repair ");
    return kRepairOpenFailed;
  }
  // The header is loaded again and must be valid before the records are scanned.
  LoadHeader(p, LoadMode::kRecheck);
  if (!p.State(HeaderValid)) {
    p.ui.MessageBox("Header invalid, operation aborted");
    return kRepairHeaderInvalid;
  }
  p.ui.StatusLine("checking for data errors");
  const uint32_t good = ScanRecords(p, host);
  p.ui.StatusLine("");
  // When the scan's result equals the header's record count, the table is whole and nothing is
  // repaired.
  if (good == p.file.workingHeader.recordCount) {
    p.ui.MessageBox("File checks with no errors, external repair not needed.");
    return 0;
  }
  p.ui.PushHelp(kHelpExternalRepair);
  p.disk.modeFlags = 0;
  ExternalRepairRun run{p, shell, host, mode};
  // The boot sector is read again when the option asks for it or when no FAT image is held. If
  // that read fails, the join is skipped but the FAT is still freed and the help popped.
  if (p.Option(kOptRereadDisk) || p.disk.fatImage.empty() ? ReadBootSector(p) == 0 : true) {
    run.clusterSize = RepairClusterSize(p);
    run.recordLength = p.file.workingHeader.recordLength;
    try {
      // The zero-filled buffer is sized to the larger of the repair cluster size and the
      // geometry's cluster size.
      run.cluster.assign(std::max(run.clusterSize, p.disk.geometry.ClusterBytes()), 0);
    } catch (const std::bad_alloc&) {
      p.ui.MessageBox("Memory Allocation Error, exit VORNHELM and retry");
      FreeFatImage(p);
      p.ui.PopHelp();
      return kRepairNoMemory;
    }
    Join(run);
    // Join can return early on a refusal, so the introduction window is closed here in every case.
    run.CloseIntroduction();
  }
  FreeFatImage(p);
  p.ui.PopHelp();
  // The file is reopened if it was closed. The view is then placed at byte 1 in byte edit mode,
  // otherwise just past the header.
  if (OpenDataFileIfClosed(p) == 0) host.ViewAt(p.State(ByteEditMode) ? 1 : p.file.workingHeader.headerLength + 1u);
  return 0;
}

}  // namespace vornhelm
