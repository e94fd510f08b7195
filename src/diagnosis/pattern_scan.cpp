// PatternScan: counts the records that match the header from the first one
// on, and offers that count as the record count.
#include <string>

#include "access/working_file.h"
#include "program/program.h"
#include "dbf/data_area.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/record_walker.h"
#include "ui/message_numbers.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kResultRow = 10, kResultColumn = 4, kResultRows = 4, kResultColumns = 72;
constexpr int kQuestionRow = 14;

enum class StopReason { kEndOfFile, kInvalidRecord, kEofMark };

const char* ReasonText(StopReason reason, int fileKind) {
  switch (reason) {
    case StopReason::kEndOfFile: return " end of file";
    case StopReason::kInvalidRecord: return " invalid record";
    case StopReason::kEofMark:
      if (fileKind == kKindFoxPro) return " foxpro file EOF";
      if (fileKind == kKindDbase4) return " dBASE-IV file EOF";
      return " xBASE file EOF";
  }
  return "";
}

bool EscapePressed(Program& p) { return p.ui.KeyWaiting() && p.ui.ReadKey() == kKeyEscape; }

struct ScanOutcome {
  uint32_t matching = 0;
  StopReason reason = StopReason::kEndOfFile;
  bool escaped = false;
};

// The records from the first on, as far as they match the header: up to the
// first invalid one, an end-of-file mark where a record should begin, or
// the end of the file.
ScanOutcome ScanFromFirstRecord(Program& p) {
  const DbfHeader& h = p.file.workingHeader;
  const RecordRules rules = CheckRecordRules(p);
  RecordPassBuffers buffers;
  WorkingFile file(p);
  bool markSeen = false;
  const RecordWalkResult walk = WalkRecords(
      file, {h.headerLength, h.recordLength, kWalkToEndOfFile, true}, rules, buffers,
      [&](uint32_t index, const uint8_t* record) {
        // The first record is tested even when it begins with the mark.
        markSeen = index > 0 && record[0] == kEofMark;
        return !markSeen && CheckRecord(p, record) == 0;
      },
      {[&p] { return EscapePressed(p); }, {}});
  ScanOutcome out{walk.walked, StopReason::kEndOfFile, walk.end == RecordWalkEnd::kEscaped};
  if (walk.end == RecordWalkEnd::kStopped) out.reason = markSeen ? StopReason::kEofMark : StopReason::kInvalidRecord;
  else if (walk.byteAfterHeld && walk.byteAfter == kEofMark) out.reason = StopReason::kEofMark;
  return out;
}

// Where the view stands when the scan stops: on the invalid record, else on
// the last one that matched.
uint32_t StopPosition(const Program& p, const ScanOutcome& out) {
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t record = out.reason == StopReason::kInvalidRecord || out.escaped || out.matching == 0
                              ? out.matching
                              : out.matching - 1;
  return h.headerLength + 1u + record * h.recordLength;
}

}  // namespace

int PatternScan(Program& p) {
  p.ui.DiscardInput();
  if (!p.State(HeaderValid)) {
    p.ui.MessageBoxApp(msg::kHeaderInvalid);
    return 0;
  }
  const uint32_t saved = p.StateFlags & (ViewerShown | ViewerFrozen);
  p.SetState(ViewerShown | ViewerFrozen);
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t length = h.recordLength;
  ViewGoTo(p, h.headerLength + 1u);
  p.ui.StatusLine("scanning, (ESC to abort)");
  const ScanOutcome scan = ScanFromFirstRecord(p);
  const uint32_t matching = scan.matching;
  const StopReason reason = scan.reason;
  const bool escaped = scan.escaped;
  ViewMove(p, int64_t{StopPosition(p, scan)} - p.view.position);

  int window = -1;
  if (!escaped) {
    p.ui.StatusLine("");
    const uint32_t fit = RecordsThatFit(p.file.fileSize, h.headerLength, length);
    window = p.ui.OpenTextWindow(kResultRow, kResultColumn, kResultRows, kResultColumns,
                                 {std::string("Pattern match stopped at") + ReasonText(reason, p.file.fileKind) +
                                      " after record " + std::to_string(matching),
                                  "The file is large enough to contain " + std::to_string(fit) + " records"},
                                 true);
    p.ui.SetUserMessage(kSlotQuestion,
                        " Shall the record count be set to " + std::to_string(matching) + " in the file header ?");
    if (p.ui.Confirm(kSlotQuestion, kQuestionRow, kCentred, 1) == kConfirmYes) {
      p.file.workingHeader.recordCount = matching;
      p.SetState(HeaderDirty);
      if (reason != StopReason::kEofMark) {
        p.ui.SetUserMessage(kSlotQuestion, " terminate file with EOF after record " + std::to_string(matching) + " ?");
        if (p.ui.Confirm(kSlotQuestion, kCentred, kCentred, 1) == kConfirmYes) {
          if (reason == StopReason::kInvalidRecord) p.view.At(p.view.position) = kEofMark;
          p.SetState(BufferDirty);
        }
      }
    }
  }
  p.ClearState(ViewerShown | ViewerFrozen);
  p.SetState(saved);
  if (!p.State(RecordMode)) p.ui.RefreshInformationPanel();
  ViewRedraw(p);
  if (window >= 0) p.ui.CloseTextWindow(window);
  return 0;
}

}  // namespace vornhelm
