#pragma once
// What the diagnosis's record pass found, read for the batch repairs: a
// table unchanged since its diagnosis needs no walk of its records to learn
// where the count stops, which records are bad or begin with a mark.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/headless_diagnosis.h"
#include "diagnosis/diagnosis.h"

namespace vornhelm {

struct Program;

// Where the pattern scan would stop, told by the findings of a record pass
// over the same bytes that walked every record that fits: at the first
// record that fails the record test or, past the first, begins with a mark.
// Empty when the findings cannot tell.
std::optional<PatternCount> StopFromFindings(const RecordFindings& found, uint32_t fit);

// Whether none of records [first, fit) (from 0) is listed: they all pass
// the record test and none begins with a mark.
bool NoFindingFrom(const RecordFindings& found, uint32_t first, uint32_t fit);

// Whether the findings list every bad or marked record among the first `count`.
bool FindingsCover(const RecordFindings& found, uint32_t count);

// The records (from 0) among the first `count` that begin with a mark.
std::vector<uint32_t> MarkedRecords(const RecordFindings& found, uint32_t count);

// The records (from 1) among the first `count` that fail the record test.
std::vector<uint32_t> BadRecordsFound(const RecordFindings& found, uint32_t count);

// Whether the diagnosis of the table open in `p`, its count just reset,
// would recommend EOF removal: the header sound and no memo repair waiting
// (as `seen` found them), none of the counted records bad but some
// beginning with a mark, and behind them a mark or nothing.
bool EofRemovalFollows(Program& p, const TableDiagnosis& seen);

}  // namespace vornhelm
