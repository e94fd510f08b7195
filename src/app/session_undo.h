#pragma once
// The undo files of the full-screen program: every in-place write of a
// table, its memo file or a volume's sectors keeps the bytes it replaces in
// the undo file of that table ("T.undo" beside T.DBF and T.DBT), or of the
// volume, flushed before the write goes on.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/undo_file.h"
#include "dos/journaling_dos.h"

namespace vornhelm {

class SessionUndo : public WriteObserver {
 public:
  // `dos` is the unjournaled one; undo files are written through it.
  explicit SessionUndo(Dos& dos) : dos_(dos) {}

  int BeforeWrite(const WriteRecord& record) override;

  // The undo files written so far, in the order they were begun.
  const std::vector<std::string>& Files() const { return files_; }
  // Every range replaced in this run, oldest first: the list of changed
  // fields is read from it.
  const std::vector<UndoEntry>& Entries() const { return entries_; }

 private:
  UndoWriter& WriterFor(const std::string& key, const std::string& directory, const std::string& name);

  Dos& dos_;
  std::map<std::string, std::unique_ptr<UndoWriter>> writers_;  // by table path without extension
  std::vector<std::string> files_;
  std::vector<UndoEntry> entries_;
};

}  // namespace vornhelm
