#pragma once
// The diagnosis: the record pass, the report with its recommended repair,
// the record count scan, and the search for the first bad record and for a
// CHKDSK file that continues it.
#include <cstdint>

namespace vornhelm {

struct Program;

enum class ReportMode { kFull, kSingleRecord };

void RunDiagnosis(Program& p);
// The tests of RunDiagnosis without its report: header, records, data area
// size. Returns the number of records that passed.
uint32_t RunDiagnosisChecks(Program& p);
uint32_t ScanRecords(Program& p);
// 1 when the user accepted a repair with Enter, else 0.
int ShowDiagnosisReport(Program& p, uint32_t goodRecords, ReportMode mode);
void ExecuteRepair(Program& p, uint16_t code);
int PatternScan(Program& p);
// `byBytes`: judged by CheckRecordBytes, as matching recovered clusters needs.
uint32_t FindFirstBadRecord(Program& p, bool byBytes = false);
int FindChkdskMatch(Program& p);

// Help contexts of the report.
constexpr int kHelpReportRepair = 0xC02A;
constexpr int kHelpReportHeader = 0xC003;

}  // namespace vornhelm
