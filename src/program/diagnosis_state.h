#pragma once
#include <array>
#include <cstdint>

#include "program/record_rules_cache.h"

namespace vornhelm {

// Where the record pass of a diagnosis ended, so that its report need not
// walk the records again to find the first bad one. Fresh only from the
// pass to its report.
struct ScanOutcome {
  bool fresh = false;
  bool complete = false;   // the pass was not stopped by Esc
  bool fileEnded = false;  // the file ended before the counted records did
  uint32_t walked = 0;     // records the pass walked
  // 1-based: the first record the byte rules alone (CheckRecordBytes) fail; 0 when none.
  uint32_t firstBytesBad = 0;
};

// The code page of the working table and what its text was found to use.
// Found again whenever the field table changes (a new table is loaded).
struct TextState {
  int userCodePage = 0;         // named on the command line; 0 when none
  bool resolved = false;
  uint32_t resolvedFor = 0;     // the field generation it was found for
  int codePage = 0;             // 0: none declared
  uint8_t source = 0;           // a CodePageSource
  bool inferred = false;        // no code page declared: the text decides
  bool profiled = false;        // the records' bytes above 0x7F were counted
  TextRules rules;              // what the record tests compile from the above
  uint32_t generation = 0;      // bumped whenever `rules` changes
};

// What the last record pass found, beside DamageFlags.
struct DiagnosisState {
  uint32_t firstBadRecord = 0;  // of the last record pass, 0 when none
  uint16_t errorPosition = 0;   // of the first bad record longer than a cluster
  ScanOutcome scan;
  TextState text;
  // What readers accept but a person may want to know (field_value.h bits),
  // gathered by the record tests since the table was loaded.
  uint32_t valueOddities = 0;
  // Whole records stored after the header's count, and whether all of them
  // pass the record test (set by the record pass).
  uint32_t recordsPastCount = 0;
  bool recordsPastCountSound = false;
};

}  // namespace vornhelm
