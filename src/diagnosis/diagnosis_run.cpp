// RunDiagnosis and its record pass.
#include "dbf/data_file_access.h"
#include "program/program.h"
#include "dbf/data_area.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/records_past_count.h"
#include "disk/disk_repairs.h"
#include "memo/memo_repair.h"
#include "repair/eof_removal.h"
#include "repair/record_repair.h"
#include "repair/header_repair.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kMessageNoRepairChosen = 450;

uint32_t FirstRecordPosition(const Program& p) { return p.file.workingHeader.headerLength + 1u; }

bool EscapePressed(Program& p) { return p.ui.KeyWaiting() && p.ui.ReadKey() == kKeyEscape; }

// False when the working file's last byte by its size cannot be read: on a
// FAT volume whose chain for the file was cut short, reads end at the cut,
// so the data area is short although the directory size says otherwise.
bool ReadsToItsSize(Program& p) {
  const uint32_t size = p.file.fileSize;
  if (size == 0) return true;
  const DosHandle handle = p.file.workHandle;
  uint32_t was = 0, at = 0, got = 0;
  uint8_t last = 0;
  if (p.dos.Seek(handle, 0, SeekFrom::kCurrent, was) != kDosOk) return true;
  const bool read = p.dos.Seek(handle, size - 1, SeekFrom::kStart, at) == kDosOk &&
                    p.dos.Read(handle, std::span<uint8_t>(&last, 1), got) == kDosOk && got == 1;
  // A file that cannot be put back where it was fails as a disk error does.
  return p.dos.Seek(handle, was, SeekFrom::kStart, at) == kDosOk && read;
}

}  // namespace

uint32_t RunDiagnosisChecks(Program& p) {
  p.ui.StatusLine("Now checking file for damage");
  p.SetState(ViewerFrozen);
  p.DamageFlags &= ~EofInRecords;
  p.ui.StatusLine("checking header");
  LoadHeader(p, p.State(RecordBuffersReady) ? LoadMode::kRecheck : LoadMode::kOpen);
  p.dos.ClearCriticalError();
  p.ui.StatusLine("checking for data errors");
  const uint32_t good = ScanRecords(p);
  p.ui.StatusLine("checking for file errors");
  const DbfHeader& h = p.file.workingHeader;
  if ((p.State(HeaderValid) && RecordsOverrunFile(p.file.fileSize, h.headerLength, h.recordCount, h.recordLength)) ||
      p.dos.CriticalError() || !ReadsToItsSize(p))
    p.DamageFlags |= DataAreaShort;
  TestRecordsPastCount(p);
  return good;
}

void RunDiagnosis(Program& p) {
  const uint32_t good = RunDiagnosisChecks(p);
  if (ShowDiagnosisReport(p, good, ReportMode::kFull) == 1) {
    if (p.RepairCode != 0) ExecuteRepair(p, p.RepairCode);
    else p.ui.MessageBoxApp(kMessageNoRepairChosen);
  }
  if (p.refreshInformationPanel) p.refreshInformationPanel(p);
  p.ClearState(ViewerFrozen);
}

uint32_t ScanRecords(Program& p) {
  if (!p.State(HeaderValid)) return 0;
  uint32_t good = 0;
  uint32_t collected = 0;
  {
    RecordScanMode mode(p);
    p.diagnosis.firstBadRecord = 0;
    const uint32_t length = p.file.workingHeader.recordLength;
    const uint32_t count = p.file.workingHeader.recordCount;
    ViewGoTo(p, FirstRecordPosition(p));
    bool atEnd = false, escaped = false;
    for (uint32_t record = 1; record <= count && !atEnd; ++record) {
      if (const uint32_t damage = CheckRecord(p, CurrentRecordBytes(p))) {
        if (p.diagnosis.firstBadRecord == 0) p.diagnosis.firstBadRecord = record;
        collected |= damage;
      } else {
        ++good;
      }
      atEnd = ViewMove(p, length) != 0;
      if (EscapePressed(p)) {
        escaped = true;
        break;
      }
    }
    if (count > 0 && !atEnd && !escaped) {
      const ViewState& v = p.view;
      if (!v.Holds(v.position) || p.view.dataBuffer[v.position - v.bufferStart] != kEofMark)
        p.DamageFlags |= NoEofMark;
    }
    ViewGoTo(p, FirstRecordPosition(p));
  }
  p.DamageFlags |= collected;
  return good;
}

void ExecuteRepair(Program& p, uint16_t code) {
  switch (code) {
    case kRepairNotNeeded:
      p.ui.MessageBox("File diagnosis has shown that the file is not damaged.\n                No repair is required.");
      break;
    case kRepairRecordCount: {
      DbfHeader& h = p.file.workingHeader;
      if (h.recordLength == 0) break;
      h.recordCount = RecordsThatFit(p.file.fileSize, h.headerLength, h.recordLength);
      p.SetState(HeaderDirty);
      p.DamageFlags &= ~(BadFieldData | BadCharData | DataAreaShort | BadDeleteFlag | BadDecimalPoint | NoEofMark |
                         CountTooLarge | CountTooSmall);
      p.ui.MessageBox("Record count set to " + std::to_string(h.recordCount) + ".");
      if (p.refreshInformationPanel) p.refreshInformationPanel(p);
      break;
    }
    case kRepairEofRemoval: EofRemoval(p); break;
    case kRepairRecords: RecordRepairThenRecount(p); break;
    case kRepairMemo: MemoRepair(p); break;
    case kRepairHeader: HeaderRepair(p); break;
    case kRepairExternal: ExternalRepair(p, kExternalFromMenu); break;
    case kRepairUncrossLink: UncrossLink(p); break;
    default: break;
  }
}

}  // namespace vornhelm
