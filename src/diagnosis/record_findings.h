#pragma once
// The records a record pass found failing the record test or beginning with
// an end mark, kept while few: a repair that needs only them (the count
// reset, EOF removal) can then act without walking the records again.
#include <cstdint>
#include <vector>

namespace vornhelm {

struct RecordFinding {
  uint32_t index = 0;    // from 0
  bool failed = false;   // the record test failed
  bool endMark = false;  // its first byte is an end mark
};

struct RecordFindings {
  std::vector<RecordFinding> records;  // in file order
  uint32_t walked = 0;                 // records the pass walked
  bool whole = false;  // the pass ran to its end and every such record is listed
};

}  // namespace vornhelm
