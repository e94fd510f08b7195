// The checks of the diagnosis and its record pass.
#include <optional>

#include "access/working_file.h"
#include "dbf/data_file_access.h"
#include "program/program.h"
#include "dbf/data_area.h"
#include "dbf/window_write_back.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/diagnosis_host.h"
#include "diagnosis/record_findings.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/records_past_count.h"
#include "diagnosis/record_walker.h"

namespace vornhelm {

namespace {

uint32_t FirstRecordPosition(const Program& p) { return p.file.workingHeader.headerLength + 1u; }

bool EscapePressed(Program& p) { return p.ui.KeyWaiting() && p.ui.ReadKey() == kKeyEscape; }

// Findings kept per pass; a table with more is worked through by walking.
constexpr size_t kMostFindings = 65536;

void NoteFinding(RecordFindings& found, uint32_t index, bool failed, bool endMark) {
  if (!failed && !endMark) return;
  if (found.records.size() < kMostFindings) found.records.push_back({index, failed, endMark});
  else found.whole = false;
}

// False when the working file's last byte by its size cannot be read: on a
// FAT volume whose chain for the file was cut short, reads end at the cut,
// so the data area is short although the directory size says otherwise.
bool ReadsToItsSize(Program& p) {
  const uint32_t size = p.file.fileSize;
  if (size == 0) return true;
  uint8_t last = 0;
  const IoResult read = WorkingFile(p).Read(size - 1, std::span<uint8_t>(&last, 1));
  return read.ok() && read.count == 1;
}

}  // namespace

uint32_t RunDiagnosisChecks(Program& p, DiagnosisHost& host, RecordPassBuffers* buffers, RecordFindings* findings) {
  p.ui.StatusLine("Now checking file for damage");
  p.SetState(ViewerFrozen);
  p.DamageFlags &= ~EofInRecords;
  p.ui.StatusLine("checking header");
  LoadHeader(p, p.State(RecordBuffersReady) ? LoadMode::kRecheck : LoadMode::kOpen);
  p.dos.ClearCriticalError();
  p.ui.StatusLine("checking for data errors");
  const uint32_t good = ScanRecords(p, host, buffers, findings);
  // Its report looks at the outcome right after; no other caller may.
  p.diagnosis.scan.fresh = p.diagnosis.scan.complete;
  p.ui.StatusLine("checking for file errors");
  const DbfHeader& h = p.file.workingHeader;
  if ((p.State(HeaderValid) && RecordsOverrunFile(p.file.fileSize, h.headerLength, h.recordCount, h.recordLength)) ||
      p.dos.CriticalError() || !ReadsToItsSize(p))
    p.DamageFlags |= DataAreaShort;
  TestRecordsPastCount(p);
  return good;
}

uint32_t ScanRecords(Program& p, DiagnosisHost& host, RecordPassBuffers* buffers, RecordFindings* findings) {
  p.diagnosis.scan = {};
  if (findings) *findings = {};
  if (!p.State(HeaderValid)) return 0;
  if (findings) findings->whole = true;
  uint32_t bad = 0;
  uint32_t collected = 0;
  RecordWalkResult walk;
  {
    RecordPassLayout layout(host);
    p.diagnosis.firstBadRecord = 0;
    const DbfHeader& h = p.file.workingHeader;
    // The window goes back first (asking when it holds changes); the walk
    // reads the file, and the view is not drawn per record.
    WriteBackWindow(p, false);
    host.ViewAt(FirstRecordPosition(p));
    const RecordRules rules = CheckRecordRules(p);
    std::optional<RecordPassBuffers> own;
    if (!buffers) buffers = &own.emplace();
    WorkingFile file(p);
    const WalkProbe probe{[&p] { return EscapePressed(p); },
                          [&host, &h](uint32_t walked) {
                            host.PassReached(h.headerLength + 1u + walked * h.recordLength);
                          }};
    walk = WalkRecords(file, {h.headerLength, h.recordLength, h.recordCount, true}, rules, *buffers,
                       [&](uint32_t index, const uint8_t* record) {
                         // For the report's search by bytes (FindChkdskMatch).
                         if (p.diagnosis.scan.firstBytesBad == 0 && CheckRecordBytes(p, record) != 0)
                           p.diagnosis.scan.firstBytesBad = index + 1;
                         const uint32_t damage = CheckRecord(p, record);
                         if (damage) {
                           if (p.diagnosis.firstBadRecord == 0) p.diagnosis.firstBadRecord = index + 1;
                           collected |= damage;
                           ++bad;
                         }
                         if (findings) NoteFinding(*findings, index, damage != 0, record[0] == kEofMark);
                         return true;
                       },
                       probe);
    // The end-of-file mark is looked for only behind every counted record;
    // a file that ends right there has none to look at.
    if (h.recordCount > 0 && walk.end == RecordWalkEnd::kAllWalked && walk.byteAfterHeld &&
        walk.byteAfter != kEofMark)
      p.DamageFlags |= NoEofMark;
    host.ViewAt(FirstRecordPosition(p));
  }
  p.diagnosis.scan.complete = walk.end != RecordWalkEnd::kEscaped;
  p.diagnosis.scan.fileEnded = walk.end == RecordWalkEnd::kFileEnded;
  p.diagnosis.scan.walked = walk.walked;
  if (findings) {
    findings->walked = walk.walked;
    findings->whole = findings->whole && p.diagnosis.scan.complete && p.State(HeaderValid);
  }
  p.DamageFlags |= collected;
  return walk.walked - bad;
}

}  // namespace vornhelm
