#pragma once
// The diagnosis: the record pass, the report with its recommended repair,
// the record count scan, and the search for the first bad record and for a
// CHKDSK file that continues it.
#include <cstdint>

namespace vornhelm {

struct Program;
class DiagnosisHost;
class RecordPassBuffers;
struct RecordFindings;
struct ScanOutcome;

enum class ReportMode { kFull, kSingleRecord };

// The tests of the diagnosis without its report (RunDiagnosis, in
// repair/recommended_repair.h, adds it): header, records, data area size.
// Returns the number of records that passed.
// `host`: the view the record pass shows its progress in and leaves on the
// first record (diagnosis/diagnosis_host.h).
// `buffers`: the record walk's read buffers when the caller keeps them
// between tables; null for buffers of the walk's own.
// `findings`: where the record pass lists its bad and marked records, or null.
uint32_t RunDiagnosisChecks(Program& p, DiagnosisHost& host, RecordPassBuffers* buffers = nullptr,
                            RecordFindings* findings = nullptr);
uint32_t ScanRecords(Program& p, DiagnosisHost& host, RecordPassBuffers* buffers = nullptr,
                     RecordFindings* findings = nullptr);
// 1 when the user accepted a repair with Enter, else 0.
int ShowDiagnosisReport(Program& p, DiagnosisHost& host, uint32_t goodRecords, ReportMode mode);
// Offers the count of matching records as the record count, and an end mark
// behind them, which goes into the view window: `host` must move the view.
int PatternScan(Program& p, DiagnosisHost& host);

// Where the pattern scan stopped.
enum class PatternStop { kEndOfFile, kInvalidRecord, kEndMark, kEscape };
struct PatternCount {
  uint32_t matching = 0;  // records that match the header from the first on
  PatternStop stop = PatternStop::kEndOfFile;
};
// The pattern scan's count without a question: walks the records from the
// first one while they pass CheckRecord, stopping at an end-of-file mark
// after a matching record; with `escapable` an Esc key stops it. The view
// stays where it was.
PatternCount CountMatchingRecords(Program& p, bool escapable);
// `byBytes`: judged by CheckRecordBytes, as matching recovered clusters
// needs. With `known` (the outcome of the diagnosis's record pass, run just
// before), the first bad record is taken from it instead of a walk. `host`
// is left on the bad record, or on the last one the file holds.
uint32_t FindFirstBadRecord(Program& p, DiagnosisHost& host, bool byBytes = false,
                            const ScanOutcome* known = nullptr);
// With -n the host reads the disk again first; a disk it cannot read matches nothing.
int FindChkdskMatch(Program& p, DiagnosisHost& host, const ScanOutcome* known = nullptr);

// Help contexts of the report.
constexpr int kHelpReportRepair = 0xC02A;
constexpr int kHelpReportHeader = 0xC003;

}  // namespace vornhelm
