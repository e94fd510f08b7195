/*
 * Forwards each DiagnosisHost callback to the viewer or the boot sector read of one Program, so
 * that diagnosis passes drive the full-screen view.
 */
#include "screens/diagnosis_host.h"

#include "diagnosis/diagnosis.h"
#include "disk/boot_sector.h"
#include "program/program.h"
#include "viewer/view_window.h"

namespace vornhelm {

// The layout exists only between Enter and Leave: emplace builds a RecordScanMode on the program,
// reset destroys it.
void ScreenDiagnosisHost::EnterRecordLayout() { layout_.emplace(p_); }

void ScreenDiagnosisHost::LeaveRecordLayout() { layout_.reset(); }

void ScreenDiagnosisHost::ViewAt(uint32_t position) { ViewGoTo(p_, position); }

void ScreenDiagnosisHost::ViewMovedTo(uint32_t position) { ViewMove(p_, int64_t{position} - p_.view.position); }

// Sets the position directly and redraws only the position line.
void ScreenDiagnosisHost::PassReached(uint32_t position) {
  p_.view.position = position;
  ViewPositionLine(p_);
}

void ScreenDiagnosisHost::Redraw() { ViewRedraw(p_); }

int ScreenDiagnosisHost::RereadDisk() { return ReadBootSector(p_); }

int PatternScanInViewer(Program& p) {
  ScreenDiagnosisHost host(p);
  return PatternScan(p, host);
}

}  // namespace vornhelm
