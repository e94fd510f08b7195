/*
 * Asks which range to clear of end-of-file marks, runs RemoveEofMarks over it, then puts the view
 * on the first record and reports the count or the run's own text. Help is pushed once the header
 * passes and popped on every exit after that.
 */
#include "screens/eof_removal_dialog.h"

#include "program/program.h"
#include "repair/eof_removal.h"
#include "repair/record_position.h"
#include "ui/message_numbers.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// The range the user chooses; false when the removal was declined.
bool ChooseRange(Program& p, EofRemovalChoice& choice) {
  // The counted range is offered only when NoEofMark is not set; declining it falls through to the
  // to-end question rather than aborting.
  if (!p.Damage(NoEofMark) && p.ui.Confirm(msg::kEofRemovalCountedQuestion, kCentred, kCentred, 1) == kConfirmYes) {
    choice.range = EofRange::kCounted;
    return true;
  }
  if (p.ui.Confirm(msg::kEofRemovalToEndQuestion, kCentred, kCentred, 1) != kConfirmYes) {
    p.ui.StatusLine("Operation aborted.");
    return false;
  }
  choice.range = EofRange::kRecordToFileEnd;
  // The range starts at the record under the view.
  choice.fromRecord = RecordOfPosition(p, p.view.position);
  return true;
}

}  // namespace

void EofRemoval(Program& p) {
  // Without a valid header or with a record length of 0 the dialog refuses before asking anything.
  if (!p.State(HeaderValid) || p.file.workingHeader.recordLength == 0) {
    p.ui.MessageBoxApp(msg::kHeaderInvalid);
    return;
  }
  p.ui.PushHelp(kHelpEofRemoval);
  EofRemovalChoice choice;
  if (!ChooseRange(p, choice)) {
    p.ui.PopHelp();
    return;
  }
  uint32_t count = 0;
  p.ui.StatusLine("scanning records...");
  const Outcome done = RemoveEofMarks(p, choice, count);
  // Positions count from 1, so headerLength + 1 is the first record's start.
  ViewGoTo(p, p.file.workingHeader.headerLength + 1u);
  p.ui.StatusLine("");
  // A failed write is told first; the count is said either way.
  if (done.message == msg::kWriteFailed) p.ui.MessageBoxApp(msg::kWriteFailed);
  // The run's own text wins; when it is empty the count text is shown.
  p.ui.MessageBox(done.text.empty() ? EofCountText(count) : done.text);
  p.ui.PopHelp();
}

}  // namespace vornhelm
