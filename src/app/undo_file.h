#pragma once
// The undo file of an in-place repair: before a byte of a table, its memo
// file or a volume is overwritten, the bytes there go to this file, which is
// flushed first. `vornhelm --undo FILE` puts them back, newest first, once
// every written range still holds what the repair wrote there.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos.h"

namespace vornhelm {

constexpr uint64_t kNoCut = UINT64_MAX;

// One range as it was before one write.
struct UndoEntry {
  std::string target;         // absolute DOS path of the file, or "A:" for the sectors of a volume
  bool sectors = false;       // absolute sectors of the volume `target`
  bool cut = false;           // the write cut the file at `offset`; `before` is what followed
  uint64_t offset = 0;        // byte offset in the file or the volume
  std::string before;         // the bytes there before the write
  uint32_t afterLength = 0;   // how many bytes the write put there
  uint32_t afterCrc = 0;      // their CRC-32
  uint64_t cutTo = kNoCut;    // the write made the file longer: its size before
};

uint32_t Crc32(std::string_view bytes);

// The file format, for writing one entry at a time and reading them all.
std::string UndoFileHeader();
std::string EncodeUndoEntry(const UndoEntry& entry);
// False (with `why`) when the bytes are not an undo file or are cut short;
// the entries read before a torn last one are kept.
bool DecodeUndoFile(std::string_view bytes, std::vector<UndoEntry>& entries, std::string& why);

// A DOS path made absolute against the current drive and directory.
std::string AbsoluteDosPath(Dos& dos, std::string_view path);

// Where the undo file of table `name` in `directory` goes: beside it, or in
// `undoDirectory` when one is given; "T.DBF" gets "T.undo", or "T.2.undo"
// and so on when that exists. A table on a FAT volume keeps its undo file
// in the current directory of the host drive C:, off the volume.
std::string UndoPathFor(Dos& dos, const std::string& directory, const std::string& name,
                        const std::string& undoDirectory);

// Appends entries to an undo file; Flush makes them durable before the
// write they describe may go on.
class UndoWriter {
 public:
  explicit UndoWriter(Dos& dos) : dos_(dos) {}
  ~UndoWriter();
  // Creates the file at `path` on the first Append.
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& Path() const { return path_; }
  // True once the file was created (it stays true after Close).
  bool Started() const { return started_; }
  int Append(const UndoEntry& entry);
  int Flush() { return handle_ == 0 ? kDosOk : dos_.Commit(handle_); }
  int Close();

 private:
  int Put(std::string_view bytes);
  Dos& dos_;
  std::string path_;
  DosHandle handle_ = 0;
  bool started_ = false;
};

// --undo FILE: checks every range, then restores them. The lines to print
// go to `out`; returns the exit status (0 restored, 1 refused because a
// target changed since, 2 the undo file or a target cannot be read or written).
int RunUndo(Dos& dos, std::string_view undoPath, std::string& out);

}  // namespace vornhelm
