/*
 * Runs the memo pointer scan from the main menu. The header is reloaded first, and the scan is
 * refused when the header is not valid. Inside a RecordScanMode scope it shows the explanation and
 * asks whether to proceed; only a yes runs RunMemoPointerScan. The two steps it passes in only
 * move the viewer to the first record and then one record on each time, so the status line follows
 * the record under test. Afterwards the viewer is back on the first record, the window is closed,
 * and the position line is drawn once the mode's scope has ended.
 */
#include "screens/memo_pointer_scan.h"

#include "dbf/data_file_access.h"
#include "memo/memo_scan.h"
#include "program/program.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kProceedRow = 16;

constexpr const char* kExplanation =
    "This routine will analyze the memo field pointers in the selected DBF\n"
    "file. The memo fields will be checked in every record of the file. A\n"
    "list will be created of all memo fields which are corrupted (that is,\n"
    "contain illegal characters) or which point beyond the end of the memo\n"
    "file. This list will be found in a text file called MEMOSCAN.TXT.\n"
    "\n"
    "It is essential that the specified file has a healthy header and does\n"
    "not contain data offset. Before executing this routine, therefore,\n"
    "run a file diagnosis and repair any damage found.\n";

}  // namespace

void MemoPointerScan(Program& p) {
  LoadHeader(p, LoadMode::kRecheck);
  if (!p.State(HeaderValid)) {
    p.ui.MessageBox("Header invalid, operation aborted");
    return;
  }
  {
    // The braces bound the scan mode, so it has ended before ViewPositionLine draws the line; the
    // tests check that the view-mode bits are as before.
    RecordScanMode mode(p);
    int window = p.ui.OpenTextWindow(kMemoScanWindowRow, 0, kMemoScanWindowRows, kMemoScanWindowColumns,
                                     TextLines(kExplanation), true);
    p.ui.SetUserMessage(kSlotQuestion, "  Proceed?  ");
    // The records are read through the working file; the viewer only moves
    // along so that its status line names the record under test.
    const uint32_t first = p.file.workingHeader.headerLength + 1u;
    const uint32_t length = p.file.workingHeader.recordLength;
    MemoScanSteps steps;
    steps.firstRecord = [&p, first] { ViewGoTo(p, first); };
    steps.nextRecord = [&p, length] { ViewMove(p, length); };
    if (p.ui.Confirm(kSlotQuestion, kProceedRow, kCentred, 1) == kConfirmYes) RunMemoPointerScan(p, window, steps);
    // Reached after a yes, a no or an abort alike, so the viewer always ends on the first record.
    ViewGoTo(p, p.file.workingHeader.headerLength + 1u);
    p.ui.CloseTextWindow(window);
  }
  ViewPositionLine(p);
}

}  // namespace vornhelm
