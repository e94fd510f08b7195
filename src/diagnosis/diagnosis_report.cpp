// The diagnosis report: the damage in sentences and one recommended repair.
#include <string>
#include <utility>
#include <vector>

#include "dbf/table_dialect.h"
#include "program/program.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/diagnosis_host.h"

namespace vornhelm {

namespace {

// The report window normally starts on screen row 4, 20 rows high and 80 columns wide; longer
// reports move the top row up (see the sizing in ShowDiagnosisReport).
constexpr int kReportRow = 4;
constexpr int kReportRows = 20;
constexpr int kReportColumns = 80;

// Collects the report's lines in display order, along with the help context to push while the
// report is shown.
struct Report {
  std::vector<std::string> lines;
  int help = 0;  // the help context made current last
  void Add(const char* line) { lines.emplace_back(line); }
  // Sets p.RepairCode each time it is called, so when several repairs are recommended the last
  // call's code is what Enter runs.
  void Recommend(Program& p, const char* line, uint16_t code) {
    Add(line);
    p.RepairCode = code;
    help = kHelpReportRepair;
  }
};

// A bad version adds a single line instead of testing the other header bits. The header repair
// code set at the end can still be replaced by a later Recommend in ShowDiagnosisReport.
void HeaderLines(Program& p, Report& r) {
  const uint32_t d = p.DamageFlags;
  r.Add(" File contains header damage.");
  if (d & BadVersion) {
    r.Add(" DBF version number is incorrect and further header damage may exist.");
  } else {
    if (d & BadHeaderSize) {
      r.Add(" Header too large or file size is smaller than header.");
      r.Add(" May be a dBASE IV or Clipper file with more than 128 fields per record.");
      r.Add(" Set appropriate switches in Options menu and re-run diagnosis.");
    }
    if (d & BadRecordLength) r.Add(" Record size indicated by header is invalid.");
    if (d & NoHeaderEnd) r.Add(" End of header mark (0D Hex) missing.");
    if (d & BadFieldCount) r.Add(" Record field count in header is invalid.");
    if (d & BadFieldName) r.Add(" One or more field names in header are invalid.");
    if (d & BadFieldType) r.Add(" One or more field types in header are invalid.");
    if (d & BadUpdateDate) r.Add(" Last update date field in header is invalid.");
    if (d & MemoFlagMissing) r.Add(" Invalid Memo Field in header");
  }
  p.RepairCode = kRepairHeader;
}

// In full mode the summary compares the records that passed with the header's count, for example
// "3 records match header pattern out of expected 5". In single-record mode only the kinds of
// damage are listed.
void RecordLines(Program& p, Report& r, uint32_t good, bool full) {
  const uint32_t d = p.DamageFlags;
  if (full) {
    r.Add(" File contains record damage.");
    r.lines.push_back(" " + std::to_string(good) + " records match header pattern out of expected " +
                      std::to_string(p.file.workingHeader.recordCount));
  }
  if (d & BadFieldData) r.Add(" Data stored in record field do not match header definition for field.");
  if (d & BadCharData) r.Add(" Record(s) contain binary (less than hex 20) data.");
  if (d & BadDeleteFlag) r.Add(" Deleted flag in record(s) invalid (not * or space).");
  if (d & BadDecimalPoint) r.Add(" Decimal point out of position (or missing) in numeric field.");
  if (d & NoEofMark) r.Add(" EOF marker not where expected.");
}

// With a clean disk, the CHKDSK search decides between resetting the count and an external repair.
// It receives the scan outcome only when that outcome is fresh, so it never reuses a stale first
// bad record. Without a clean disk the FAT text recommends an external repair.
void ShortDataLines(Program& p, DiagnosisHost& host, Report& r, const ScanOutcome& scan) {
  if (p.State(DiskClean)) {
    if (FindChkdskMatch(p, host, scan.fresh ? &scan : nullptr) == 0) {
      r.Recommend(p, " Recommended repair:  Reset record count.", kRepairRecordCount);
      return;
    }
    r.Add(" VORNHELM has detected a CHKDSK file with data that could match this file.");
    r.Add(" If you have run CHKDSK which recovered some lost clusters, and adjusted");
    r.Add("   the file size, the recommended repair is: External repair.");
    r.Add(" If you have not run CHKDSK recently DO NOT RUN the recommended repair.");
    r.Recommend(p, "   Either run record repair or reset the record count in the header.", kRepairExternal);
    return;
  }
  r.Add(" VORNHELM has detected corruption in the File Allocation Table on this disk.");
  r.Add("   If the disk diagnostic (which has already been run) reported errors in");
  r.Add("   this file, then the recommended repair is: External repair.");
  r.Add(" If the disk diagnostic did not report errors in this file, run Record repair");
  r.Recommend(p, "   rather than external repair.", kRepairExternal);
}

}  // namespace

// The repair code is decided by the order of the Recommend calls below, since each one overwrites
// the last. For example, with EofInRecords and BadFieldData on a valid header in full mode, EOF
// removal is skipped because there is record damage, and Record repair is the code that stands.
// Returns 1 only when a repair was offered and accepted.
int ShowDiagnosisReport(Program& p, DiagnosisHost& host, uint32_t good, ReportMode mode) {
  // std::exchange takes the outcome and clears p.diagnosis.scan, so only this report can use what
  // the record pass left.
  const ScanOutcome scan = std::exchange(p.diagnosis.scan, {});
  const bool full = mode == ReportMode::kFull;
  const bool valid = p.State(HeaderValid);
  const uint32_t d = p.DamageFlags;
  const bool shortData = d & (DataAreaShort | CountTooLarge);
  const bool recordDamage = d & RecordDamageMask;
  const bool eofInRecords = d & EofInRecords;
  // Once the data area is short, a count that is too small and bytes past the count are not
  // reported, because the short-data case covers both.
  const bool countTooSmall = (d & CountTooSmall) && !shortData;
  const bool bytesPastCount = (d & BytesPastCount) && !shortData;
  Report r;

  // Tables of a dialect beyond the classic ones say which (their rules applied).
  if (full && p.file.layout.dialect != TableDialect::kClassic)
    r.lines.push_back(std::string(" Table dialect: ") +
                      DialectTitle(p.file.layout.dialect, p.file.workingHeader.version) + ".");
  if (d & NoMemoFile) {
    r.Add(" WARNING: No memo file found in directory with database.");
    if (!p.file.notes.missingMemoPath.empty()) r.lines.push_back("   Missing: " + p.file.notes.missingMemoPath);
  }
  if (shortData) {
    r.Add(" Data area in file smaller than expected, or record count indicated by header");
    r.Add("   is too large for file size.");
  }
  if (eofInRecords) r.Add(" File contains extraneous end of file markers.");
  if (countTooSmall) r.Add(" Records stored after the record count indicated by header are not seen.");
  if (bytesPastCount) {
    r.Add(" Bytes stored after the last record belong to no record.");
    r.Add("   They are kept as they are; look at them in the viewer.");
  }
  if (d & HeaderDamageMask) HeaderLines(p, r);
  if (recordDamage && valid) RecordLines(p, r, good, full);
  if (!valid) {
    // A header too short to test sets no damage bit, yet the recommendation
    // must still be what Enter runs.
    r.Add(" Recommended repair:  Header replacement.");
    p.RepairCode = kRepairHeader;
    r.help = kHelpReportHeader;
  }
  // EOF removal is recommended only when the stray marks are the sole problem.
  if (eofInRecords && !recordDamage && valid && !shortData && !(d & NoEofMark) && full)
    r.Recommend(p, " Recommended repair:  EOF removal.", kRepairEofRemoval);
  if ((d & MemoDamaged) && valid && full) {
    r.Add(" Memo file has invalid pointer, or file smaller than expected.");
    r.Add(" Recommended repair:  Memo file repair");
    r.Recommend(p, " NOTE: Perform memo file repair after all other damage has been corrected", kRepairMemo);
  }
  if (shortData && valid) ShortDataLines(p, host, r, scan);
  // The records after the count pass the record test: the reset of the count
  // to the records the file holds takes them in.
  if (countTooSmall && valid && p.diagnosis.recordsPastCountSound)
    r.Recommend(p, " Recommended repair:  Reset record count.", kRepairRecordCount);
  if (recordDamage && valid && !shortData && full)
    r.Recommend(p, " Recommended repair:  Record repair.", kRepairRecords);
  // These "no errors" lines appear only for a valid header and follow any recommendation lines.
  if (valid) {
    if (full) r.Add(" No header errors detected.");
    if (!recordDamage) {
      if (!full) r.Add(" No errors detected in this record.");
      else if (p.file.workingHeader.recordCount != 0) r.Add(" No record errors detected.");
      else r.Add(" No records checked since record count in header is zero.");
    }
    if (!eofInRecords && full) r.Add(" No unwanted EOF's detected in file.");
  }
  // When nothing needs repair, Enter only closes the window, and the return value is 0 whatever
  // key was pressed.
  bool nothingToRepair = false;
  if (full) {
    r.Add(" ");
    // A damaged memo header alone is repairable too: its code must stand.
    const bool memoRepair = (d & MemoDamaged) && valid;
    if (eofInRecords || recordDamage || !valid || shortData || memoRepair || countTooSmall) {
      r.Add(" Press Enter to execute repair or ESC to cancel.");
    } else {
      r.Recommend(p, " No repairs necessary, press Enter to close window", kRepairNotNeeded);
      nothingToRepair = true;
    }
    r.help = kHelpReportRepair;
  }

  // The push here and the pop after the window closes are both guarded by r.help, so they stay
  // paired.
  if (r.help) p.ui.PushHelp(r.help);
  p.ui.ClearBottomRow();
  p.ui.StatusLine("");
  // A report longer than the window grows it upwards rather than losing a line.
  const int rows = std::max<int>(kReportRows, static_cast<int>(r.lines.size()));
  const int row = std::max(1, kReportRow - (rows - kReportRows));
  const int window = p.ui.OpenTextWindow(row, 0, rows, kReportColumns, r.lines, false);
  const int key = p.ui.WaitEvent();
  p.ui.CloseTextWindow(window);
  if (r.help) p.ui.PopHelp();
  if (nothingToRepair) return 0;
  // A mouse press accepts the repair just as Enter does; any other key, Esc included, gives 0.
  return key == kKeyEnter || key == kKeyMousePress ? 1 : 0;
}

}  // namespace vornhelm
