#pragma once
// What a repair replaced, kept as it writes: the bytes each write changes,
// in the order written. In place, every range also goes to the undo file
// before its write; for any repair, the list of changed fields is read
// from it afterwards.
#include <string>
#include <vector>

#include "app/undo_file.h"
#include "dos/journaling_dos.h"

namespace vornhelm {

class RepairJournal : public WriteObserver {
 public:
  // `dos` is the unjournaled one: the undo file is written through it.
  explicit RepairJournal(Dos& dos) : dos_(dos), undo_(dos) {}

  // Every range goes to the undo file at `path` (created with the first)
  // and is flushed there before its write may go on.
  void KeepUndo(std::string path) {
    undo_.SetPath(std::move(path));
    keepUndo_ = true;
  }
  bool UndoWritten() const { return undo_.Started(); }
  const std::string& UndoPath() const { return undo_.Path(); }
  int CloseUndo() { return undo_.Close(); }
  // Why a write was refused: the undo file could not be written (empty: never).
  const std::string& UndoFailure() const { return undoFailure_; }

  int BeforeWrite(const WriteRecord& record) override;
  // Held writes are kept unflushed until here: one flush for them all.
  int SettleHeld() override;

  // The ranges replaced so far, oldest first.
  const std::vector<UndoEntry>& Entries() const { return entries_; }

 private:
  // The entries of one write, kept and (in place) flushed together, unless
  // the write is held: then SettleHeld flushes them.
  int KeepAll(std::vector<UndoEntry> entries, bool held);
  // Says why the undo file stopped a write.
  int Refuse(int error);

  Dos& dos_;
  UndoWriter undo_;
  bool keepUndo_ = false;
  std::string undoFailure_;
  std::vector<UndoEntry> entries_;
};

// The ranges where `before` and `after` differ, as offsets into both:
// runs closer than a few bytes are joined, so that a record's scattered
// changes make one range.
struct ByteRun {
  size_t start = 0, length = 0;
};
std::vector<ByteRun> DifferingRuns(std::string_view before, std::string_view after);

}  // namespace vornhelm
