#pragma once
// What the record passes and the diagnosis report borrow from the program
// that runs them: the viewer, which a pass keeps up to date with how far it
// got and leaves on the record where it stopped, and the disk, read afresh
// (with -n) before the search for recovery files. The full-screen program
// hands in screens/diagnosis_host.h's; check mode, batch repair and tests
// that look at no view hand in a QuietHost, and the view stays where it was.
#include <cstdint>

namespace vornhelm {

class DiagnosisHost {
 public:
  virtual ~DiagnosisHost() = default;
  // The quiet record layout the passes move the view in, for the time of a
  // pass (RecordPassLayout below), then the layout that was shown before.
  virtual void EnterRecordLayout() = 0;
  virtual void LeaveRecordLayout() = 0;
  // The view at `position` (1-based), the window written back and loaded anew.
  virtual void ViewAt(uint32_t position) = 0;
  // The view moved to `position`, loading only what it does not hold.
  virtual void ViewMovedTo(uint32_t position) = 0;
  // A pass has reached `position`: the position row follows it.
  virtual void PassReached(uint32_t position) = 0;
  virtual void Redraw() = 0;
  // Reads the disk parameters and the FAT again: 0 when they were read.
  [[nodiscard]] virtual int RereadDisk() = 0;
};

// No view to move and the disk parameters left as they are.
class QuietHost : public DiagnosisHost {
 public:
  void EnterRecordLayout() override {}
  void LeaveRecordLayout() override {}
  void ViewAt(uint32_t) override {}
  void ViewMovedTo(uint32_t) override {}
  void PassReached(uint32_t) override {}
  void Redraw() override {}
  int RereadDisk() override { return 0; }
};

// The record layout for the lifetime of a scope, left on every way out.
class RecordPassLayout {
 public:
  explicit RecordPassLayout(DiagnosisHost& host) : host_(host) { host_.EnterRecordLayout(); }
  ~RecordPassLayout() { host_.LeaveRecordLayout(); }
  RecordPassLayout(const RecordPassLayout&) = delete;
  RecordPassLayout& operator=(const RecordPassLayout&) = delete;

 private:
  DiagnosisHost& host_;
};

}  // namespace vornhelm
