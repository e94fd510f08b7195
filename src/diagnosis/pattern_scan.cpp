// PatternScan: counts the records that match the header from the first one
// on, and offers that count as the record count.
#include <string>

#include "access/working_file.h"
#include "program/program.h"
#include "dbf/data_area.h"
#include "dbf/record_count.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/diagnosis_host.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/record_walker.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

constexpr int kResultRow = 10, kResultColumn = 4, kResultRows = 4, kResultColumns = 72;
constexpr int kQuestionRow = 14;

const char* ReasonText(PatternStop reason, int fileKind) {
  switch (reason) {
    case PatternStop::kEscape:
    case PatternStop::kEndOfFile: return " end of file";
    case PatternStop::kInvalidRecord: return " invalid record";
    case PatternStop::kEndMark:
      if (fileKind == kKindFoxPro) return " foxpro file EOF";
      if (fileKind == kKindDbase4) return " dBASE-IV file EOF";
      return " xBASE file EOF";
  }
  return "";
}

bool EscapePressed(Program& p) { return p.ui.KeyWaiting() && p.ui.ReadKey() == kKeyEscape; }

// Where the view stands when the scan stops: on the invalid record, else on
// the last one that matched.
uint32_t StopPosition(const Program& p, const PatternCount& count) {
  const DbfHeader& h = p.file.workingHeader;
  const bool onInvalid = count.stop == PatternStop::kInvalidRecord || count.stop == PatternStop::kEscape;
  const uint32_t record = onInvalid || count.matching == 0 ? count.matching : count.matching - 1;
  return h.headerLength + 1u + record * h.recordLength;
}

}  // namespace

// The records from the first on, as far as they match the header: up to the
// first invalid one, an end-of-file mark where a record should begin, or
// the end of the file.
PatternCount CountMatchingRecords(Program& p, bool escapable) {
  const DbfHeader& h = p.file.workingHeader;
  const RecordRules rules = CheckRecordRules(p);
  RecordPassBuffers buffers;
  WorkingFile file(p);
  bool markSeen = false;
  WalkProbe probe;
  if (escapable) probe.escapePressed = [&p] { return EscapePressed(p); };
  const RecordWalkResult walk = WalkRecords(
      file, {h.headerLength, h.recordLength, kWalkToEndOfFile, true}, rules, buffers,
      [&](uint32_t index, const uint8_t* record) {
        // The first record is tested even when it begins with the mark.
        markSeen = index > 0 && record[0] == kEofMark;
        return !markSeen && CheckRecord(p, record) == 0;
      },
      probe);
  PatternCount count{walk.walked, PatternStop::kEndOfFile};
  if (walk.end == RecordWalkEnd::kEscaped) count.stop = PatternStop::kEscape;
  else if (walk.end == RecordWalkEnd::kStopped) count.stop = markSeen ? PatternStop::kEndMark : PatternStop::kInvalidRecord;
  else if (walk.byteAfterHeld && walk.byteAfter == kEofMark) count.stop = PatternStop::kEndMark;
  return count;
}

int PatternScan(Program& p, DiagnosisHost& host) {
  p.ui.DiscardInput();
  if (!p.State(HeaderValid)) {
    p.ui.MessageBoxApp(msg::kHeaderInvalid);
    return 0;
  }
  const uint32_t saved = p.StateFlags & (ViewerShown | ViewerFrozen);
  p.SetState(ViewerShown | ViewerFrozen);
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t length = h.recordLength;
  p.ui.StatusLine("scanning, (ESC to abort)");
  const PatternCount count = CountMatchingRecords(p, true);
  // The end mark below goes where the view then stands.
  host.ViewMovedTo(StopPosition(p, count));
  const uint32_t matching = count.matching;
  const PatternStop reason = count.stop;
  const bool escaped = reason == PatternStop::kEscape;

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
      if (const Outcome set = SetRecordCount(p, matching); !set.Ok()) {
        p.ui.MessageBox(set.text);
      } else if (reason != PatternStop::kEndMark) {
        p.ui.SetUserMessage(kSlotQuestion, " terminate file with EOF after record " + std::to_string(matching) + " ?");
        if (p.ui.Confirm(kSlotQuestion, kCentred, kCentred, 1) == kConfirmYes) {
          if (reason == PatternStop::kInvalidRecord && p.view.Holds(p.view.position))
            p.view.At(p.view.position) = kEofMark;
          p.SetState(BufferDirty);
        }
      }
    }
  }
  p.ClearState(ViewerShown | ViewerFrozen);
  p.SetState(saved);
  if (!p.State(RecordMode)) p.ui.RefreshInformationPanel();
  host.Redraw();
  if (window >= 0) p.ui.CloseTextWindow(window);
  return 0;
}

}  // namespace vornhelm
