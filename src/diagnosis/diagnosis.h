#pragma once
// The diagnosis: the record pass, the report with its recommended repair,
// the record count scan, and the search for the first bad record and for a
// CHKDSK file that continues it.
#include <cstdint>

namespace vornhelm {

struct Program;
class RecordPassBuffers;

enum class ReportMode { kFull, kSingleRecord };

// The tests of the diagnosis without its report (RunDiagnosis, in
// repair/recommended_repair.h, adds it): header, records, data area size.
// Returns the number of records that passed.
// `buffers`: the record walk's read buffers when the caller keeps them
// between tables; null for buffers of the walk's own.
uint32_t RunDiagnosisChecks(Program& p, RecordPassBuffers* buffers = nullptr);
uint32_t ScanRecords(Program& p, RecordPassBuffers* buffers = nullptr);
// 1 when the user accepted a repair with Enter, else 0.
int ShowDiagnosisReport(Program& p, uint32_t goodRecords, ReportMode mode);
int PatternScan(Program& p);
uint32_t FindFirstBadRecord(Program& p);
int FindChkdskMatch(Program& p);

// Help contexts of the report.
constexpr int kHelpReportRepair = 0xC02A;
constexpr int kHelpReportHeader = 0xC003;

}  // namespace vornhelm
