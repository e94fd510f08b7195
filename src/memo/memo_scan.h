#pragma once
// The memo pointer scan: tests the memo pointer of every memo field of every
// record against the memo file and lists each bad one in MEMOSCAN.TXT. It
// writes neither the data file nor the memo file.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Where the scan's windows stand on the screen.
constexpr int kMemoScanWindowRow = 4;
constexpr int kMemoScanWindowRows = 12;
constexpr int kMemoScanWindowColumns = 80;

// What the full-screen program shows while the scan walks: the viewer's
// status line follows the record under test. Either may be empty.
struct MemoScanSteps {
  std::function<void()> firstRecord;  // before the first record is tested
  std::function<void()> nextRecord;   // after each record was tested
};

// The scan once the user agreed: refuses a table without a usable memo
// file, tests every memo pointer of the records the file holds (read
// through the working file) and writes MEMOSCAN.TXT, then shows the result
// in `window` (which it replaces). Esc stops the walk. Problems are told in
// message boxes.
void RunMemoPointerScan(Program& p, int& window, const MemoScanSteps& steps);

// The lines of a text, split at its line feeds (a last one ends no line).
std::vector<std::string> TextLines(std::string_view text);

}  // namespace vornhelm
