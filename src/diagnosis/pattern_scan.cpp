// PatternScan: counts the records that match the header from the first one
// on, and offers that count as the record count.
#include <string>

#include "program/program.h"
#include "dbf/data_area.h"
#include "dbf/record_count.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/record_tests.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kMessageHeaderInvalid = 39;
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

bool ByteIsEofMark(const Program& p, uint32_t position) {
  const ViewState& v = p.view;
  return v.Holds(position) && v.dataBuffer[position - v.bufferStart] == kEofMark;
}

}  // namespace

PatternCount CountMatchingRecords(Program& p, bool escapable) {
  const uint32_t length = p.file.workingHeader.recordLength;
  PatternCount count;
  ViewGoTo(p, p.file.workingHeader.headerLength + 1u);
  for (;;) {
    if (CheckRecord(p, CurrentRecordBytes(p)) != 0) {
      count.stop = PatternStop::kInvalidRecord;
      break;
    }
    ++count.matching;
    if (ByteIsEofMark(p, p.view.position + length)) {
      count.stop = PatternStop::kEndMark;
      break;
    }
    if (ViewMove(p, length) != 0) {
      count.stop = PatternStop::kEndOfFile;
      break;
    }
    if (escapable && p.ui.KeyWaiting() && p.ui.ReadKey() == kKeyEscape) {
      count.stop = PatternStop::kEscape;
      break;
    }
  }
  return count;
}

int PatternScan(Program& p) {
  p.ui.DiscardInput();
  if (!p.State(HeaderValid)) {
    p.ui.MessageBoxApp(kMessageHeaderInvalid);
    return 0;
  }
  const uint32_t saved = p.StateFlags & (ViewerShown | ViewerFrozen);
  p.SetState(ViewerShown | ViewerFrozen);
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t length = h.recordLength;
  p.ui.StatusLine("scanning, (ESC to abort)");
  const PatternCount count = CountMatchingRecords(p, true);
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
          if (reason == PatternStop::kInvalidRecord) p.view.At(p.view.position) = kEofMark;
          p.SetState(BufferDirty);
        }
      }
    }
  }
  p.ClearState(ViewerShown | ViewerFrozen);
  p.SetState(saved);
  if (!p.State(RecordMode) && p.refreshInformationPanel) p.refreshInformationPanel(p);
  ViewRedraw(p);
  if (window >= 0) p.ui.CloseTextWindow(window);
  return 0;
}

}  // namespace vornhelm
