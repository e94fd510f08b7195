/*
 * Keeps the bytes each in-place write replaces in one undo file per table or volume. BeforeWrite
 * works the entries out with a throwaway RepairJournal that keeps no undo file, picks or creates
 * the writer for the target, and appends and flushes the entries before letting the write go on.
 * Only then are the entries added to entries_ and a newly begun file listed.
 */
#include "app/session_undo.h"

#include "app/repair_journal.h"
#include "dos/dos_path.h"

namespace vornhelm {

UndoWriter& SessionUndo::WriterFor(const std::string& key, const std::string& directory, const std::string& name) {
  std::unique_ptr<UndoWriter>& w = writers_[key];
  if (!w) {
    w = std::make_unique<UndoWriter>(dos_);
    w->SetPath(UndoPathFor(dos_, directory, name, ""));
  }
  return *w;
}

int SessionUndo::BeforeWrite(const WriteRecord& record) {
  // The entries are worked out as for a batch repair; each is kept at once.
  RepairJournal entries(dos_);
  if (int r = entries.BeforeWrite(record)) return r;
  if (entries.Entries().empty()) return kDosOk;
  const std::string target = entries.Entries().front().target;
  const PathParts parts = SplitPath(target);
  // A file key drops the extension and is upper-cased, so T.DBF and T.DBT share one writer; a
  // volume's key is its drive target.
  const std::string key = record.path.empty() ? target : ToUpper(parts.drive + parts.directory + parts.name);
  UndoWriter& w = record.path.empty() ? WriterFor(key, "C:", std::string("VOLUME_") + record.drive)
                                      : WriterFor(key, parts.drive + parts.directory, parts.name + parts.extension);
  // This is read before appending, so each undo file path is listed once, when it is first begun.
  const bool started = w.Started();
  for (const UndoEntry& e : entries.Entries())
    if (int r = w.Append(e)) return r;
  if (int r = w.Flush()) return r;
  entries_.insert(entries_.end(), entries.Entries().begin(), entries.Entries().end());
  if (!started) files_.push_back(w.Path());
  return kDosOk;
}

}  // namespace vornhelm
