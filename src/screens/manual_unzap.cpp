// Manual unzap: the user steps through the free clusters behind the table,
// sees each laid out in the record form after the incomplete record, aligns
// it and chooses which to add; Finish writes what was added.
#include <algorithm>
#include <cstdio>
#include <span>

#include "dbf/data_file_access.h"
#include "diagnosis/record_tests.h"
#include "disk/cluster_io.h"
#include "disk/cluster_match.h"
#include "disk/disk_repairs.h"
#include "disk/fat_image.h"
#include "disk/unzap_run.h"
#include "program/program.h"
#include "screens/manual_unzap.h"
#include "ui/kit.h"
#include "ui/menu.h"
#include "ui/message_numbers.h"
#include "viewer/record_form.h"

namespace vornhelm {

namespace {

constexpr int kInfoRow = 20;  // below the record form
// Marker kept in lastAction_ after an auto-align, so only an Add chosen straight after it uses the
// found offset.
constexpr int kAutoAligned = 4;

enum ManualItem : int {
  kFinish = 2,
  kAddCluster = 3,
  kAutoAlign = 4,
  kSearch = 5,
  kNextFree = 6,
  kPreviousFree = 7,
  kScrollRight = 8,
  kScrollLeft = 9,
};

std::string Formatted(const char* format, unsigned long a, unsigned long b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

class ManualUnzapRun {
 public:
  explicit ManualUnzapRun(UnzapRun& run) : r_(run), p_(run.p), record_(run.recordLength, 0) {}

  void Begin() {
    // The incomplete record: the last p bytes of the chain end's cluster.
    std::copy_n(r_.headerEnd.end() - r_.phase, r_.phase, record_.begin());
    // The first candidate is the first free cluster after the chain end, taken without the "no
    // more" message. If there is none, Read leaves the cluster buffer zeroed.
    Read(r_.NextFree(r_.chainEnd));
  }

  int Action(MenuCall& call) {
    p_.ui.StatusLine("");
    // Escape leaves at once while nothing has been added; after an Add it asks first, with No as
    // the default.
    if (call.flags & kMenuEscaped) {
      if (!(p_.disk.modeFlags & UnzapPending)) return kMenuLeave;
      return p_.ui.Confirm(msg::kDiscardAddedClustersQuestion, kCentred, kCentred, kConfirmNo) == kConfirmYes ? kMenuLeave
                                                                                                : kMenuStay;
    }
    // lastAction_ is cleared on every call, so auto-align, then next free, then add does not use
    // the aligned offset.
    const int last = lastAction_;
    lastAction_ = 0;
    switch (call.code) {
      case kFinish: return Finish();
      case kAddCluster: Add(last == kAutoAligned); break;
      case kAutoAlign:
        alignOffset_ = AutoAlign();
        lastAction_ = kAutoAligned;
        break;
      case kSearch:
        Search();
        return Finish();
      case kNextFree:
      case kPreviousFree: {
        const uint32_t next = call.code == kNextFree ? NextFree(candidate_) : PreviousFree(candidate_);
        // Both walks return the chain end when nothing is left. Going forward, that offers Finish;
        // going backward, the shown cluster stays.
        if (next == r_.chainEnd) {
          if (call.code == kNextFree) return Finish();
          break;
        }
        Read(next);
        break;
      }
      case kScrollRight:
      case kScrollLeft: Scroll(call.code == kScrollRight); break;
      default: break;
    }
    Show(r_.phase, r_.cluster.data(), r_.clusterSize);
    Info();
    return kMenuStay;
  }

  // The record form with the incomplete record's first q bytes and, behind
  // them, the data from `data` on (at most `held` bytes of it).
  void Show(uint32_t q, const uint8_t* data, uint32_t held) {
    const uint32_t rl = r_.recordLength, cs = r_.clusterSize;
    std::vector<uint8_t> shown(record_);
    // If the cluster cannot complete the record, all of it is placed (capped by held); otherwise
    // only the bytes that complete it. For example, record 100, q 30, cluster 512 places 70 bytes,
    // and record 1000 places 512.
    const uint32_t n = std::min(q + cs < rl ? cs : rl - q, held);
    std::copy_n(data, n, shown.begin() + q);
    // Only a completed record is checked, and the status line tells whether it matches at the
    // cluster boundary.
    if (q + cs >= rl) {
      CheckRecord(p_, shown.data());
      if (CheckRecordSlice(p_, shown.data(), 0, static_cast<int>(rl)) != 0)
        p_.ui.StatusLine("No Match at Cluster Boundary");
      else
        p_.ui.StatusLine("");
    }
    if (p_.view.recordForm) ViewShowRecord(p_, *p_.view.recordForm, shown.data(), shown.size());
  }

  void Info() {
    // The previous info window is closed first, so at most one is open.
    if (info_ >= 0) p_.ui.CloseTextWindow(info_);
    std::string line = Formatted("Current cluster: %04lX Free cluster: %04lX", r_.chainEnd, candidate_);
    line.resize(44, ' ');
    line += Formatted(" Records recovered so far: %ld", r_.restored);
    info_ = p_.ui.OpenTextWindow(kInfoRow, 0, 3, 80, {line}, true);
  }

  void End() {
    if (info_ >= 0) p_.ui.CloseTextWindow(info_);
    info_ = -1;
  }

  bool Finished() const { return finished_; }

 private:
  void Read(uint32_t cluster) {
    candidate_ = cluster;
    // The buffer is zeroed first. The chain end stands for no cluster and is never read, so it
    // shows as zeros.
    std::fill(r_.cluster.begin(), r_.cluster.end(), 0);
    if (cluster != r_.chainEnd) ReadClusterQuiet(p_, cluster, r_.cluster);
  }

  uint32_t NextFree(uint32_t from) {
    const uint32_t next = r_.NextFree(from);
    if (next == r_.chainEnd) p_.ui.MessageBox(" No more free clusters on disk.");
    return next;
  }

  uint32_t PreviousFree(uint32_t from) {
    const uint32_t previous = r_.PreviousFree(from);
    if (previous == r_.chainEnd) p_.ui.MessageBox(" No skipped free clusters.");
    return previous;
  }

  // Code 3: the candidate joins the chain; the incomplete record grows or
  // completes, and the records behind it are counted.
  void Add(bool aligned) {
    if (candidate_ == r_.chainEnd) return;  // nothing free is shown
    const uint32_t rl = r_.recordLength, cs = r_.clusterSize;
    r_.Take(candidate_);
    // When the cluster ends before the record does, it is appended. For example, phase 200 with
    // cluster 512 and record 1000 becomes 712.
    if (r_.phase + cs < rl) {
      std::copy_n(r_.cluster.begin(), cs, record_.begin() + r_.phase);
      r_.phase += cs;
    } else {
      ++r_.restored;
      // pointer is where the first full record in the cluster starts: the bytes left to complete
      // the current one, or the auto-align offset.
      uint32_t pointer = aligned ? std::min(alignOffset_, cs) : rl - r_.phase;
      // Counts the whole records behind that point, stopping at a 0x1A byte. For record 100, phase
      // 30, cluster 512: records at 70, 170, 270 and 370, and pointer ends at 470.
      for (uint32_t n = (cs - pointer) / rl; n > 0; --n, pointer += rl) {
        if (r_.cluster[pointer] == 0x1A) break;
        // A record failing any test except BadCharData sets the status text and is still counted.
        if ((CheckRecord(p_, &r_.cluster[pointer]) & ~BadCharData) != 0) p_.ui.StatusLine("EOF Found");
        ++r_.restored;
      }
      // The cluster's tail becomes the new incomplete record: 512 - 470 = 42 bytes in the example.
      r_.phase = (cs - std::min(pointer, cs)) % rl;
      std::fill(record_.begin(), record_.end(), 0);
      std::copy_n(r_.cluster.begin() + (cs - r_.phase), r_.phase, record_.begin());
    }
    // Marks unsaved additions, so Escape asks and Finish clears the flag.
    p_.disk.modeFlags |= UnzapPending;
    Read(NextFree(r_.chainEnd));
  }

  // Code 4: the offset in the candidate at which a record begins.
  uint32_t AutoAlign() {
    const uint32_t cs = r_.clusterSize;
    p_.ui.StatusLine("auto-align, any key to stop");
    uint32_t offset = 0;
    bool slide = false;
    // The start slides one byte at a time until the bytes from it check clean, redrawn at each
    // step. A key press stops into manual sliding, and running off the cluster's end gives 0.
    while (CheckRecordSlice(p_, &r_.cluster[offset], 0, static_cast<int>(cs - offset)) != 0) {
      if (p_.ui.KeyWaiting()) {
        p_.ui.ReadKey();
        p_.ui.MessageBox("Auto Align aborted, use arrow key to align.");
        slide = true;
        break;
      }
      if (++offset >= cs) {
        p_.ui.MessageBox("Cluster does not match header format, select another cluster.");
        p_.ui.StatusLine("");
        return 0;
      }
      Show(0, &r_.cluster[offset], cs - offset);
    }
    if (slide) {
      p_.ui.StatusLine("arrow keys to slide, CR to end");
      // F1 shows help and the slide goes on.
      for (int key = p_.ui.WaitEvent(); key != kKeyEnter && key != kKeyEscape; key = p_.ui.WaitEvent()) {
        // The offset stays within 0 to cluster size - 1, and Enter and Escape both keep it.
        if (key == kKeyLeft && offset > 0) --offset;
        if (key == kKeyRight && offset + 1 < cs) ++offset;
        Show(0, &r_.cluster[offset], cs - offset);
      }
    }
    p_.ui.StatusLine("");
    return offset;
  }

  // Code 5: the automatic walk from the chain end, every record after the
  // completed one checked.
  void Search() {
    const uint32_t before = r_.restored;
    const std::span<uint8_t> data = std::span<uint8_t>(r_.cluster).first(r_.clusterSize);
    bool endFound = false;
    for (uint32_t candidate = r_.chainEnd;;) {
      candidate = r_.NextFree(candidate);
      if (candidate == r_.chainEnd) break;
      // Unreadable clusters, and ones that do not carry the records on from the current phase, are
      // passed over.
      if (ReadClusterQuiet(p_, candidate, r_.cluster) != 0 || !ClusterContinuesRecords(p_, data, r_.phase)) {
        p_.ui.StatusLine(Formatted("Searching Cluster %lu", candidate));
        continue;
      }
      p_.ui.StatusLine(Formatted("Adding Cluster %lu ", candidate));
      r_.Take(candidate);
      r_.CountTaken(true);
      p_.disk.modeFlags |= UnzapPending;
      // The walk stops at the end-of-file mark or when NextFree comes back to the chain end.
      if (r_.AtEndMark()) {
        endFound = true;
        break;
      }
    }
    const unsigned long added = r_.restored - before;
    p_.ui.MessageBox(Formatted(endFound ? " %ld additional records recovered."
                                        : "End of file mark not found! %ld additional records recovered.",
                               added));
    Read(NextFree(r_.chainEnd));
  }

  void Scroll(bool right) {
    if (!p_.view.recordForm) return;
    Form& form = *p_.view.recordForm;
    // Pages through the form's fields by its height less 2 (at least 1), clamped so the last page
    // is full.
    const int page = std::max(1, form.height - 2);
    const int last = std::max(0, static_cast<int>(form.fields.size()) - page);
    form.topField = std::clamp(form.topField + (right ? page : -page), 0, last);
  }

  // Code 2: asks, and on Yes writes the header, the directory entry and the FAT.
  int Finish() {
    p_.ui.SetUserMessage(kSlotQuestion,
                         Formatted(" %ld records recovered. update header and directory", r_.restored));
    // On No, the screen is redrawn and the menu stays.
    if (p_.ui.Confirm(kSlotQuestion, kCentred, kCentred, kConfirmNo) != kConfirmYes) {
      Show(r_.phase, r_.cluster.data(), r_.clusterSize);
      Info();
      return kMenuStay;
    }
    p_.ui.Busy(true);
    r_.Finish();
    // Clearing the flag lets a later Escape leave without asking.
    p_.disk.modeFlags &= static_cast<uint16_t>(~UnzapPending);
    p_.ui.StatusLine("");
    p_.ui.Busy(false);
    finished_ = true;
    return kMenuLeave;
  }

  UnzapRun& r_;
  Program& p_;
  std::vector<uint8_t> record_;  // RecordBuffer: the incomplete record
  uint32_t candidate_ = 0;
  uint32_t alignOffset_ = 0;
  int lastAction_ = 0;
  int info_ = -1;
  bool finished_ = false;
};

}  // namespace

int ManualUnzap(Program& p) {
  UnzapRun run{p};
  // Any non-zero start result is returned, except kUnzapStopped, which becomes 0.
  if (int r = run.Start(false)) return r == kUnzapStopped ? 0 : r;
  std::optional<Menu> menu;
  if (p.ui.ScreenKit()) menu = p.ui.ScreenKit()->LoadMenu("man_unzap");
  // Without a screen kit, the menu or the record form, the FAT image is freed and nothing else
  // runs.
  if (!menu || !OpenRecordForm(p)) {
    p.ui.MessageBox("Manual unzap needs the full screen.");
    FreeFatImage(p);
    return 0;
  }
  ManualUnzapRun manual(run);
  // Begin must run before the first Show, which draws from the incomplete record that Begin
  // copies.
  manual.Begin();
  p.SetState(UnzapRunning);
  manual.Show(run.phase, run.cluster.data(), run.clusterSize);
  manual.Info();
  RunMenu(*p.ui.ScreenKit(), *menu, [&](MenuCall& call) { return manual.Action(call); });
  // After the menu, the state flag, FAT image, info window and record form are released, and the
  // data file is reopened if it was closed.
  p.ClearState(UnzapRunning);
  FreeFatImage(p);
  manual.End();
  CloseRecordForm(p);
  OpenDataFileIfClosed(p);
  p.ui.RefreshInformationPanel();
  return 0;
}

}  // namespace vornhelm
