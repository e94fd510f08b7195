#pragma once
// A repaired copy that is whole or absent: the table and its memo file are
// copied to temporary names in the output folder, repaired there, flushed,
// and only then renamed to their own names (the memo file first, so that a
// table under its name always has its memo beside it). On any failure the
// temporary files are removed and nothing appears under the output names.
#include <string>
#include <vector>

#include "dos/dos.h"

namespace vornhelm {

class StagedCopy {
 public:
  explicit StagedCopy(Dos& dos) : dos_(dos) {}
  ~StagedCopy() { Discard(); }
  StagedCopy(const StagedCopy&) = delete;
  StagedCopy& operator=(const StagedCopy&) = delete;

  // Copies `table` (and `memo`, unless empty) into `directory` (a DOS path
  // ending in a separator, or empty) under temporary names that keep the
  // extensions, so that the copy of the table finds the copy of its memo.
  // `tableName` and `memoName` are the names the copies get in the end.
  bool Stage(const std::string& table, const std::string& memo, const std::string& directory,
             const std::string& tableName, const std::string& memoName, std::string& why);

  // The temporary name of the table copy (without directory), for the repairs.
  const std::string& TableTemporary() const { return files_.empty() ? empty_ : files_.front().temporary; }
  // The memo copy's temporary path (with directory), or empty.
  std::string MemoTemporary() const { return files_.size() < 2 ? std::string() : directory_ + files_[1].temporary; }

  // Renames the copies to their own names; false (with `why`, the copies
  // removed) when a rename fails.
  bool Publish(std::string& why);
  // Removes the copies not yet published.
  void Discard();

 private:
  struct File {
    std::string temporary, final;  // names in directory_
  };
  bool CopyFile(const std::string& from, const std::string& to, std::string& why);

  Dos& dos_;
  std::string directory_;
  std::vector<File> files_;  // the table first
  std::vector<uint8_t> buffer_;
  const std::string empty_;
};

}  // namespace vornhelm
