#pragma once
// The memo pointer scan: tests the memo pointer of every memo field of every
// record against the memo file and lists each bad one in MEMOSCAN.TXT. It
// writes neither the data file nor the memo file.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "program/memo_access.h"

namespace vornhelm {

struct Program;

// The valid block numbers of a memo file, computed once per scan.
struct MemoScanLimits {
  int64_t lowest = 1;
  int64_t highest = 0;
};
MemoScanLimits ScanLimits(MemoDialect dialect, uint32_t fileSize, uint32_t blockBytes);

enum class PointerProblem {
  kNone,
  kInterveningSpace,
  kNull,
  kIllegalCharacter,
  kIllegalValue,
  kBeyondEnd,
  kIllegalBlock,
};

// The character and range tests of one memo field's bytes. kNone with
// `block` above 0 means the block itself is still to be tested.
PointerProblem TestPointerCharacters(std::span<const uint8_t> field, const MemoScanLimits& limits,
                                     int32_t& block);

// One line of MEMOSCAN.TXT for a problem (without its line end).
std::string ProblemLine(uint32_t record, std::string_view fieldName, PointerProblem problem);

// The heading of MEMOSCAN.TXT for the input file's bare name, each line
// ended by carriage return and line feed.
std::string ScanReportHeading(std::string_view inputFileName);

// The scan, started from the main menu.
void MemoPointerScan(Program& p);

}  // namespace vornhelm
