#pragma once
// The full-screen program's DiagnosisHost: the passes move the viewer, and
// the disk is read again by the disk tools' own boot sector read.
#include <cstdint>
#include <optional>

#include "diagnosis/diagnosis_host.h"
#include "viewer/view_mode.h"

namespace vornhelm {

struct Program;

class ScreenDiagnosisHost final : public DiagnosisHost {
 public:
  explicit ScreenDiagnosisHost(Program& p) : p_(p) {}
  void EnterRecordLayout() override;
  void LeaveRecordLayout() override;
  void ViewAt(uint32_t position) override;
  void ViewMovedTo(uint32_t position) override;
  void PassReached(uint32_t position) override;
  void Redraw() override;
  int RereadDisk() override;

 private:
  Program& p_;
  std::optional<RecordScanMode> layout_;
};

// PatternScan in the viewer (the scan header repair ends with).
int PatternScanInViewer(Program& p);

}  // namespace vornhelm
