#pragma once
// The automatic fix of the bad records of a table, as a repair that needs
// no person: which records it may fix, and the fix of those.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "program/outcome.h"

namespace vornhelm {

struct Program;

// What the fix needs to know of the table's shape.
struct TableShape {
  uint64_t fileSize = 0;
  uint32_t headerLength = 0;
  uint32_t recordLength = 0;
  uint32_t recordCount = 0;
  bool endMarkAfterRecords = false;  // the byte after the counted records is 0x1A
};

// The records to fix, or why they must be left to a person. The bytes of
// a bad record are wrong in place only while no record has slipped out of
// step: the file must end exactly at its counted records (and their end
// mark), and every run of bad records must be followed by a sound record
// or by that end.
struct RecordFixPlan {
  std::vector<uint32_t> records;
  std::string refusal;  // empty when the records may be fixed
};
RecordFixPlan PlanRecordFix(const TableShape& shape, std::span<const uint32_t> bad);

// The shape of the table open in `p`, and the numbers of its records that
// fail the record test.
TableShape ShapeOf(Program& p);
std::vector<uint32_t> BadRecords(Program& p);

// The core: FixCurrentRecord on each of `records`, each written back at
// once without a question.
Outcome FixRecords(Program& p, std::span<const uint32_t> records);

}  // namespace vornhelm
