/*
 * Checks every memo pointer in the working table's records and writes the bad ones to
 * MEMOSCAN.TXT. RunMemoPointerScan refuses unusable memo setups, derives the valid block range
 * once with ScanLimits and creates the report before walking. WalkRecords passes each M field to
 * TestField, which applies the character and range tests and then, outside dBASE III, checks the
 * pointed block's signature. Each failure becomes a ProblemLine under ScanReportHeading, and a
 * TextLines window shows the result.
 */
#include "memo/memo_scan.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "dbf/data_file_access.h"
#include "dbf/each_record.h"
#include "dbf/memo_header.h"
#include "memo/memo_layout.h"
#include "memo/memo_reader.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr uint8_t kRule = 0xC4;
constexpr const char* kReportName = "MEMOSCAN.TXT";
constexpr const char* kErrorsFound =
    "Errors have been found in one or more memo field pointers.\n"
    "These errors are itemized in the file MEMOSCAN.TXT.\n\n\n\n"
    "Press ESC to clear this window.\n";
constexpr const char* kNoErrors =
    "No errors have been detected in the memo field pointers.\n\n\n\n\n"
    "Press ESC to clear this window.\n";

const char* ProblemText(PointerProblem problem) {
  switch (problem) {
    case PointerProblem::kInterveningSpace: return "Pointer digits contain an intervening space";
    case PointerProblem::kNull: return "Pointer contains a null";
    case PointerProblem::kIllegalCharacter: return "Pointer contains an illegal character";
    case PointerProblem::kIllegalValue: return "Pointer contains an illegal value";
    case PointerProblem::kBeyondEnd: return "Pointer points beyond end of memo file";
    case PointerProblem::kIllegalBlock: return "Pointer defines an illegal block location";
    default: return "";
  }
}

// What the scan refuses before it creates the report: a text to show, or nullptr.
const char* Refusal(const Program& p, MemoDialect dialect) {
  // The checks run in this order, so a table without a memo dialect is told so even when no memo
  // file is open.
  if (dialect == MemoDialect::kNone) return "The header indicates that the input file does not contain memos";
  if (!p.State(MemoOpen)) return "Memo file invalid or unreadable, operation not possible.";
  // Without a block size the valid blocks cannot be told.
  if (p.memo.blockSize == 0) return kMemoZeroBlockSize;
  return nullptr;
}

// The tests of one memo field; the problem found, if any.
PointerProblem TestField(Program& p, std::span<const uint8_t> field, const MemoScanLimits& limits) {
  int32_t block = 0;
  const PointerProblem problem = TestPointerCharacters(field, limits, block);
  // A blank or zero pointer means no memo and reads no block.
  if (problem != PointerProblem::kNone || block <= 0) return problem;
  ReadMemoBlock(p, block, true);
  // The dBASE III dialect has no signature test, so any in-range block passes.
  if (p.memo.dialect == MemoDialect::kDbase3) return PointerProblem::kNone;
  return HasMemoSignature(p.memo.dialect, MemoBufferStart(p, 4)) ? PointerProblem::kNone
                                                                  : PointerProblem::kIllegalBlock;
}

// Walks the records and appends a line for every bad pointer, until the
// user stops it with Esc.
void WalkRecords(Program& p, const MemoScanLimits& limits, const MemoScanSteps& steps, std::string& report,
                 bool& problems) {
  ForEachRecord(p, LastRecord::kWholeOnly, [&](uint32_t r, std::span<const uint8_t> record) {
    const uint32_t length = static_cast<uint32_t>(record.size());
    // Offset 1 skips the delete flag byte; the fields follow in header order.
    uint32_t offset = 1;
    for (int i = 1; i <= p.file.fieldCount && offset < length; ++i) {
      // Clamping the width keeps subspan inside a record shorter than its descriptors claim.
      const uint32_t width = std::min(FieldWidth(p, i), length - offset);
      const FieldDescriptor* d = p.file.fields[static_cast<size_t>(i)];
      if (d && d->Type() == 'M') {
        const PointerProblem problem = TestField(p, record.subspan(offset, width), limits);
        if (problem != PointerProblem::kNone) {
          report += ProblemLine(r, d->Name(), problem) + kLineEnd;
          problems = true;
        }
      }
      offset += width;
    }
    if (steps.nextRecord) steps.nextRecord();
    // Any waiting key is read; only Esc stops the walk. What was gathered so far is still written
    // and shown.
    if (p.ui.KeyWaiting() && p.ui.ReadKey() == kKeyEscape) {
      p.ui.MessageBox("User abort requested");
      return false;
    }
    return true;
  });
}

// Writes the report; false (after saying so) when it did not all reach the disk.
bool WriteReport(Program& p, DosHandle handle, const std::string& report) {
  uint32_t written = 0;
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(report.data()), report.size());
  const bool whole = p.dos.Write(handle, bytes, written) == kDosOk && written == bytes.size();
  // Close is called before !whole is tested, so the handle is closed even after a failed or short
  // write.
  if (p.dos.Close(handle) != kDosOk || !whole) {
    p.ui.MessageBox("Error writing MEMOSCAN.TXT file, disk may be full");
    return false;
  }
  return true;
}

}  // namespace

void RunMemoPointerScan(Program& p, int& window, const MemoScanSteps& steps) {
  const MemoDialect dialect = MemoDialectFor(p.file.workingHeader.version);
  if (const char* refusal = Refusal(p, dialect)) {
    p.ui.MessageBox(refusal);
    return;
  }
  const MemoScanLimits limits = ScanLimits(dialect, p.memo.fileSize, BlockBytes(p.memo.blockSize));
  DosHandle handle = 0;
  if (p.dos.Create(p.shell.workingDirectory + kReportName, handle) != kDosOk) {
    p.ui.MessageBox("Error opeing MEMOSCAN.TXT file, operation aborted");
    return;
  }
  std::string report = ScanReportHeading(p.shell.inputFileName);
  if (steps.firstRecord) steps.firstRecord();
  p.ui.WorkingNotice(true);
  bool problems = false;
  WalkRecords(p, limits, steps, report, problems);
  if (!problems) report += std::string("    No problems found.") + kLineEnd;
  const bool written = WriteReport(p, handle, report);
  p.ui.WorkingNotice(false);
  // After a failed write the caller's window stays as it was.
  if (!written) return;
  p.ui.CloseTextWindow(window);
  window = p.ui.OpenTextWindow(kMemoScanWindowRow, 0, kMemoScanWindowRows, kMemoScanWindowColumns, TextLines(problems ? kErrorsFound : kNoErrors),
                               true);
  p.ui.WaitEvent();
}

MemoScanLimits ScanLimits(MemoDialect dialect, uint32_t fileSize, uint32_t blockBytes) {
  MemoScanLimits limits;
  // Without a block size the defaults (lowest 1, highest 0) put every nonzero pointer beyond the
  // end.
  if (blockBytes == 0) return limits;
  const int64_t whole = fileSize / blockBytes;
  const bool exact = fileSize % blockBytes == 0;
  // A 1726-byte file with 512-byte blocks gives whole 3 plus a partial block. Highest is then 3
  // for dBASE III and FoxPro but 2 for dBASE IV. With 1024 bytes, whole is 2 and highest is 1 in
  // every dialect.
  limits.highest = dialect == MemoDialect::kDbase4 || exact ? whole - 1 : whole;
  if (dialect == MemoDialect::kFoxPro && blockBytes < kMemoHeaderBytes)
    limits.lowest = kMemoHeaderBytes / blockBytes + (kMemoHeaderBytes % blockBytes ? 1 : 0);
  return limits;
}

PointerProblem TestPointerCharacters(std::span<const uint8_t> field, const MemoScanLimits& limits,
                                     int32_t& block) {
  block = 0;
  bool digitSeen = false;
  for (const uint8_t c : field) {
    // Once a digit is seen, any space, trailing ones included, is an intervening space. "  12"
    // passes; "1 2" and "12 " do not.
    if (c >= '0' && c <= '9') digitSeen = true;
    else if (c == ' ' && digitSeen) return PointerProblem::kInterveningSpace;
    else if (c == 0x00) return PointerProblem::kNull;
    else if (c != ' ') return PointerProblem::kIllegalCharacter;
  }
  const int32_t value = MemoPointerValue(field);
  // A value from 1 to lowest - 1 points into the header. A value of 0 passes as no memo, with
  // block 0.
  if (value < 0 || (value > 0 && value < limits.lowest)) return PointerProblem::kIllegalValue;
  if (value > limits.highest) return PointerProblem::kBeyondEnd;
  block = value;
  return PointerProblem::kNone;
}

std::string ProblemLine(uint32_t record, std::string_view fieldName, PointerProblem problem) {
  char start[48];
  // The %12ld and %-10.*s widths line up with the heading's columns. The precision also stops
  // snprintf from reading past the string_view, which need not end in a null.
  std::snprintf(start, sizeof start, "%12ld  %-10.*s  ", static_cast<long>(record),
                static_cast<int>(std::min<size_t>(fieldName.size(), 10)), fieldName.data());
  return start + std::string(ProblemText(problem));
}

std::string ScanReportHeading(std::string_view inputFileName) {
  const auto rule = [](size_t n) { return std::string(n, static_cast<char>(kRule)); };
  std::string text = "Listing of memo field problems in the file " + std::string(inputFileName) + ":" + kLineEnd;
  text += rule(55) + kLineEnd;
  text += std::string("    Record #  Memo Field  Problem") + kLineEnd;
  text += "  " + rule(10) + "  " + rule(10) + "  " + rule(46) + kLineEnd;
  return text;
}

std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
    lines.emplace_back(text.substr(start, end - start));
  // A final line feed adds no empty line, while repeated line feeds give blank lines: "a\n\nb\n"
  // gives "a", "", "b".
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace vornhelm
