// Diagnose file: the checks, the report, and the repair it recommends.
#include "screens/recommended_repair.h"

#include <string>

#include "dbf/data_area.h"
#include "diagnosis/diagnosis.h"
#include "disk/disk_repairs.h"
#include "memo/memo_repair.h"
#include "dbf/record_count.h"
#include "program/program.h"
#include "program/shell_service.h"
#include "screens/eof_removal_dialog.h"
#include "repair/header_repair.h"
#include "screens/diagnosis_host.h"
#include "screens/header_repair_screens.h"
#include "screens/record_repair.h"
#include "ui/message_numbers.h"

namespace vornhelm {

// The checks return the count that the report takes as `good`. A report result of 1 means the user
// accepted the repair, and a zero RepairCode means none was chosen. The panel refresh and the
// ViewerFrozen clear happen whatever the outcome.
void RunDiagnosis(Program& p, Shell& shell) {
  ScreenDiagnosisHost host(p);
  const uint32_t good = RunDiagnosisChecks(p, host);
  if (ShowDiagnosisReport(p, host, good, ReportMode::kFull) == 1) {
    if (p.RepairCode != 0) ExecuteRepair(p, shell, p.RepairCode);
    else p.ui.MessageBoxApp(msg::kNoRepairChosen);
  }
  p.ui.RefreshInformationPanel();
  p.ClearState(ViewerFrozen);
}

void ExecuteRepair(Program& p, Shell& shell, uint16_t code) {
  switch (code) {
    case kRepairNotNeeded:
      p.ui.MessageBox("File diagnosis has shown that the file is not damaged.\n                No repair is required.");
      break;
    case kRepairRecordCount: {
      const DbfHeader& h = p.file.workingHeader;
      // A zero record length leaves the count as it is, with no message.
      if (h.recordLength == 0) break;
      // The count becomes the number of whole records that fit between the header and the file
      // size.
      const Outcome reset = ResetRecordCount(p, RecordsThatFit(p.file.fileSize, h.headerLength, h.recordLength));
      p.ui.MessageBox(reset.text);
      p.ui.RefreshInformationPanel();
      break;
    }
    case kRepairEofRemoval: EofRemoval(p); break;
    case kRepairRecords: RecordRepairThenRecount(p); break;
    case kRepairMemo: MemoRepair(p); break;
    case kRepairHeader: HeaderRepair(p, shell, kHeaderRepairScreens); break;
    // The braces give each host its own scope inside the switch.
    case kRepairExternal: {
      ScreenDiagnosisHost host(p);
      ExternalRepair(p, shell, host, kExternalFromMenu);
      break;
    }
    case kRepairUncrossLink: {
      ScreenDiagnosisHost host(p);
      UncrossLink(p, shell, host);
      break;
    }
    // Any code not listed does nothing.
    default: break;
  }
}

}  // namespace vornhelm
