/*
 * Makes repaired copies that appear under their final names whole or not at all. Stage discards
 * any earlier copies, picks a stem free for both extensions, records the name pairs (table first)
 * and copies the files. Publish renames the copies, memo first, popping each published pair so
 * that a later Discard cannot delete it. The destructor's Discard removes whatever was not
 * published. CopyFile streams through a member buffer that is reused across calls.
 */
#include "app/staged_copy.h"

#include "app/headless_diagnosis.h"
#include "dbf/whole_copy.h"
#include "dos/dos_path.h"

namespace vornhelm {

namespace {

// 1 MiB per Read and Write call.
constexpr size_t kCopyChunk = 1u << 20;

}  // namespace

bool StagedCopy::CopyFile(const std::string& from, const std::string& to, std::string& why) {
  DosHandle in = 0, out = 0;
  if (const int r = dos_.Open(from, OpenMode::kRead, in); r != kDosOk) {
    why = from + ": " + OpenFailureReason(r);
    return false;
  }
  if (const int r = dos_.Create(to, out); r != kDosOk) {
    why = to + ": cannot be created (" + OpenFailureReason(r) + ")";
    if (dos_.Close(in) != kDosOk) {
      // Opened for reading only: nothing of it is lost.
    }
    return false;
  }
  if (buffer_.size() < kCopyChunk) buffer_.resize(kCopyChunk);
  bool ok = true;
  for (;;) {
    uint32_t got = 0, put = 0;
    if (dos_.Read(in, buffer_, got) != kDosOk) ok = false;
    // A read error or a zero-byte read (end of file) ends the loop.
    if (!ok || got == 0) break;
    // A short write counts as a failure, as an error does.
    if (dos_.Write(out, std::span(buffer_).first(got), put) != kDosOk || put != got) {
      ok = false;
      break;
    }
  }
  // The call comes before `&& ok`, so commit and both closes run even after a failed copy.
  ok = dos_.Commit(out) == kDosOk && ok;
  ok = dos_.Close(out) == kDosOk && ok;
  ok = dos_.Close(in) == kDosOk && ok;
  if (!ok) why = to + ": could not be written";
  return ok;
}

bool StagedCopy::Stage(const std::string& table, const std::string& memo, const std::string& directory,
                       const std::string& tableName, const std::string& memoName, std::string& why) {
  Discard();
  directory_ = directory;
  const std::string tableExtension = SplitPath(tableName).extension;
  const std::string memoExtension = memo.empty() ? "" : SplitPath(memoName).extension;
  const std::string stem = FreeTemporaryStem(dos_, directory_, {tableExtension, memoExtension});
  if (stem.empty()) {
    why = directory + ": no free temporary name";
    return false;
  }
  files_.push_back({stem + tableExtension, tableName});
  if (!memo.empty()) files_.push_back({stem + memoExtension, memoName});
  // files_[0] is the table and files_[1] the memo; on failure Discard also tries temporaries that
  // were never created, and their delete errors are ignored.
  if (!CopyFile(table, directory_ + files_[0].temporary, why) ||
      (!memo.empty() && !CopyFile(memo, directory_ + files_[1].temporary, why))) {
    Discard();
    return false;
  }
  return true;
}

bool StagedCopy::Publish(std::string& why) {
  // The memo file first: a table under its own name has its memo beside it.
  for (size_t i = files_.size(); i-- > 0;) {
    if (const int r = dos_.Rename(directory_ + files_[i].temporary, directory_ + files_[i].final); r != kDosOk) {
      why = directory_ + files_[i].final + ": cannot be written (" + OpenFailureReason(r) + ")";
      Discard();
      return false;
    }
    // Popping after each rename keeps files_ limited to the unpublished copies.
    files_.pop_back();
  }
  return true;
}

void StagedCopy::Discard() {
  for (const File& f : files_)
    if (dos_.Delete(directory_ + f.temporary) != kDosOk) {
      // Left behind under its temporary name only; the output names stay clean.
    }
  files_.clear();
}

}  // namespace vornhelm
