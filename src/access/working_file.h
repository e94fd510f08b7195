#pragma once
// The working file: every byte read from or written to the open table and
// its memo file passes through here. It holds no user interface: each
// operation returns what happened and the caller decides what to say.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "access/file_reader.h"
#include "dos/dos.h"

namespace vornhelm {

struct DataFile;
struct MemoAccess;
struct Program;
struct ViewState;

// The three files an open table may have: the input, the working copy (the
// input itself unless an output copy was chosen) and the memo file.
enum class Stream { kWork, kInput, kMemo };

class WorkingFile {
 public:
  WorkingFile(Dos& dos, DataFile& file, ViewState& window, MemoAccess& memo, uint32_t& stateFlags);
  explicit WorkingFile(Program& p);

  // Reads up to `into.size()` bytes at `at`; `count` says how many came.
  // Reads of the working copy see the window's changes not yet written. An
  // empty `into` only positions the file, so that a caller can tell a seek
  // that fails from a read that does.
  [[nodiscard]] IoResult Read(uint32_t at, std::span<uint8_t> into, Stream stream = Stream::kWork);
  // Writes all of `bytes` at `at`; a short write is a failure.
  [[nodiscard]] IoResult Write(uint32_t at, std::span<const uint8_t> bytes, Stream stream = Stream::kWork);
  // Cuts the file at `at` (nothing beyond it remains).
  [[nodiscard]] IoResult Cut(uint32_t at, Stream stream = Stream::kWork);
  // Removes `length` bytes at `at` from the working file: what follows moves
  // down and the file is cut that much shorter. The file size follows.
  [[nodiscard]] IoResult Compact(uint32_t at, uint32_t length);

  // Bytes [at, at + length) of `stream` in place, clamped to the file's
  // size, where the drive can map them and no unsaved change of the window
  // would have to show through; touch them only through RunOverMappedBytes
  // (dos/file_mapping.h). Anything but kDosOk: read them instead.
  [[nodiscard]] int Map(uint32_t at, uint32_t length, std::unique_ptr<FileMapping>& out, Stream stream = Stream::kWork);
  // The size of the file as it stands now: another program may have cut it.
  [[nodiscard]] uint32_t SizeNow(Stream stream = Stream::kWork);

  // A reader over one of the open files, for code that reads a table the
  // same way whichever file holds it.
  FileReader Reader(Stream stream) const;

  // The buffered window (positions 1-based): loads the window from the
  // stream it shows at `position`, zero past the end of the file.
  [[nodiscard]] IoResult LoadWindow(uint32_t position);
  // Writes the window back when it holds changes (and clears the mark even
  // when the write fails, as the window keeps its bytes either way).
  [[nodiscard]] IoResult Flush();
  // Writes the window, from which `pendingDeletion` bytes were taken out,
  // and moves the rest of the file down behind it.
  [[nodiscard]] IoResult FlushCompacting();

  // Makes the window show the input rather than the working copy, for the
  // search of the data start in a damaged input while the copy is written.
  void ShowInputInWindow(bool input);

 private:
  DosHandle Handle(Stream stream) const;
  DosHandle WindowHandle() const;
  void OverlayWindow(uint32_t at, std::span<uint8_t> read) const;
  // The one place every write of the table or its memo passes.
  IoResult Store(DosHandle handle, uint32_t at, std::span<const uint8_t> bytes);

  Dos& dos_;
  DataFile& file_;
  ViewState& window_;
  MemoAccess& memo_;
  uint32_t& stateFlags_;
};

}  // namespace vornhelm
