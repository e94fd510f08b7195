#pragma once
// The diagnosis: the record pass, the report with its recommended repair,
// the record count scan, and the search for the first bad record and for a
// CHKDSK file that continues it.
#include <cstdint>

namespace vornhelm {

struct Program;
class RecordPassBuffers;
struct RecordFindings;
struct ScanOutcome;

enum class ReportMode { kFull, kSingleRecord };

// The tests of the diagnosis without its report (RunDiagnosis, in
// repair/recommended_repair.h, adds it): header, records, data area size.
// Returns the number of records that passed.
// `buffers`: the record walk's read buffers when the caller keeps them
// between tables; null for buffers of the walk's own.
// `findings`: where the record pass lists its bad and marked records, or null.
uint32_t RunDiagnosisChecks(Program& p, RecordPassBuffers* buffers = nullptr, RecordFindings* findings = nullptr);
uint32_t ScanRecords(Program& p, RecordPassBuffers* buffers = nullptr, RecordFindings* findings = nullptr);
// 1 when the user accepted a repair with Enter, else 0.
int ShowDiagnosisReport(Program& p, uint32_t goodRecords, ReportMode mode);
int PatternScan(Program& p);

// Where the pattern scan stopped.
enum class PatternStop { kEndOfFile, kInvalidRecord, kEndMark, kEscape };
struct PatternCount {
  uint32_t matching = 0;  // records that match the header from the first on
  PatternStop stop = PatternStop::kEndOfFile;
};
// The pattern scan's count without a question: walks the records from the
// first one while they pass CheckRecord, stopping at an end-of-file mark
// after a matching record; with `escapable` an Esc key stops it. Leaves the
// view on the record where it stopped.
PatternCount CountMatchingRecords(Program& p, bool escapable);
// `byBytes`: judged by CheckRecordBytes, as matching recovered clusters
// needs. With `known` (the outcome of the diagnosis's record pass, run just
// before), the first bad record is taken from it instead of a walk.
uint32_t FindFirstBadRecord(Program& p, bool byBytes = false, const ScanOutcome* known = nullptr);
int FindChkdskMatch(Program& p, const ScanOutcome* known = nullptr);

// Help contexts of the report.
constexpr int kHelpReportRepair = 0xC02A;
constexpr int kHelpReportHeader = 0xC003;

}  // namespace vornhelm
