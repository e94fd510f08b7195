/*
 * Routes each read and write of the open table, its working copy and its memo through one Dos,
 * picking the handle by Stream. The buffered window (1-based positions bufferStart to bufferEnd)
 * is loaded by LoadWindow and edited by callers, who set BufferDirty. Flush or FlushCompacting
 * writes it back. Until then, Read of the working copy overlays the window's bytes, so callers see
 * unsaved edits. Store is the single write path: it turns a short write into kDosWriteFault, and a
 * zero-length Store cuts the file.
 */
#include "access/working_file.h"

#include <algorithm>

#include "program/program.h"

namespace vornhelm {

namespace {

// Bytes moved per step while compacting: one window's worth.
constexpr uint32_t kMoveChunk = kDataBufferSize;

}  // namespace

WorkingFile::WorkingFile(Dos& dos, DataFile& file, ViewState& window, MemoAccess& memo, uint32_t& stateFlags)
    : dos_(dos), file_(file), window_(window), memo_(memo), stateFlags_(stateFlags) {}

WorkingFile::WorkingFile(Program& p) : WorkingFile(p.dos, p.file, p.view, p.memo, p.StateFlags) {}

DosHandle WorkingFile::Handle(Stream stream) const {
  switch (stream) {
    case Stream::kWork: return file_.workHandle;
    case Stream::kInput: return file_.inputHandle;
    case Stream::kMemo: return memo_.handle;
  }
  // Reached only for a value outside the three enumerators.
  return 0;
}

DosHandle WorkingFile::WindowHandle() const {
  return file_.windowOnInput ? file_.inputHandle : file_.workHandle;
}

FileReader WorkingFile::Reader(Stream stream) const {
  const uint32_t size = stream == Stream::kMemo ? memo_.fileSize : file_.fileSize;
  return FileReader(dos_, Handle(stream), size);
}

int WorkingFile::Map(uint32_t at, uint32_t length, std::unique_ptr<FileMapping>& out, Stream stream) {
  // A dirty window means the file's bytes are stale, so a mapping would hide edits; callers then
  // fall back to Read, which overlays them.
  if (stream == Stream::kWork && (stateFlags_ & BufferDirty)) return kDosInvalidFunction;
  return dos_.MapForRead(Handle(stream), at, length, out);
}

uint32_t WorkingFile::SizeNow(Stream stream) {
  uint32_t size = 0;
  return dos_.Seek(Handle(stream), 0, SeekFrom::kEnd, size) == kDosOk ? size : 0;
}

IoResult WorkingFile::Read(uint32_t at, std::span<uint8_t> into, Stream stream) {
  // The size given to FileReader is unused by Read, which only seeks and reads, so 0 is enough
  // here.
  const IoResult result = FileReader(dos_, Handle(stream), 0).Read(at, into);
  if (stream == Stream::kWork && result.ok()) OverlayWindow(at, into.first(result.count));
  return result;
}

void WorkingFile::OverlayWindow(uint32_t at, std::span<uint8_t> read) const {
  // Only a window of the working copy, byte for byte where it came from;
  // one with deleted bytes stands for other offsets until it is compacted.
  if (!(stateFlags_ & BufferDirty) || (stateFlags_ & BytesDeleted) || file_.windowOnInput) return;
  // Position p is offset p - 1, so the window covers the half-open offsets [bufferStart - 1,
  // bufferEnd - 1); 64-bit math keeps at + size from wrapping.
  const uint64_t windowFrom = window_.bufferStart - uint64_t{1}, windowTo = window_.bufferEnd - uint64_t{1};
  // Example: a 4-byte read at 98 with the window from offset 100 gives from 100 and to 102, so
  // dataBuffer[0..2) lands in read[2..4).
  const uint64_t from = std::max<uint64_t>(at, windowFrom), to = std::min<uint64_t>(at + uint64_t{read.size()}, windowTo);
  // bufferStart 0 means no window is loaded, since positions start at 1; an empty overlap copies
  // nothing.
  if (window_.bufferStart == 0 || from >= to) return;
  std::copy(window_.dataBuffer.begin() + (from - windowFrom), window_.dataBuffer.begin() + (to - windowFrom),
            read.begin() + (from - at));
}

IoResult WorkingFile::Store(DosHandle handle, uint32_t at, std::span<const uint8_t> bytes) {
  IoResult result;
  uint32_t position = 0;
  result.error = dos_.Seek(handle, at, SeekFrom::kStart, position);
  if (result.ok()) result.error = dos_.Write(handle, bytes, result.count);
  // A partial write counts as a failure, while count still tells how many bytes landed.
  if (result.ok() && result.count != bytes.size()) result.error = kDosWriteFault;
  return result;
}

IoResult WorkingFile::Write(uint32_t at, std::span<const uint8_t> bytes, Stream stream) {
  // A write of no bytes would cut the file there, as DOS does: never for a range.
  if (bytes.empty()) return {};
  return Store(Handle(stream), at, bytes);
}

// Goes to Store directly, because Write returns at once on an empty span.
IoResult WorkingFile::Cut(uint32_t at, Stream stream) { return Store(Handle(stream), at, {}); }

IoResult WorkingFile::Compact(uint32_t at, uint32_t length) {
  const DosHandle h = file_.workHandle;
  std::vector<uint8_t> piece(kMoveChunk);
  // Kept 64-bit so that at + length cannot wrap; the loop stops once readAt passes the 32-bit
  // range.
  uint64_t readAt = uint64_t{at} + length;
  uint32_t writeAt = at;
  const FileReader reader(dos_, h, 0);
  // Each step moves up to kMoveChunk bytes from readAt down to writeAt, length bytes lower, until
  // a read returns nothing; 70000 bytes take several steps.
  while (readAt <= UINT32_MAX) {
    const IoResult got = reader.Read(static_cast<uint32_t>(readAt), piece);
    if (!got.ok() || got.count == 0) break;
    const IoResult put = Store(h, writeAt, std::span(piece).first(got.count));
    // Returning here skips the cut and the size update, so a failed move leaves fileSize and the
    // file length as they were.
    if (!put.ok()) return put;
    readAt += got.count;
    writeAt += got.count;
  }
  // The cut is at the recorded size minus length, not at writeAt; min makes a length above the
  // size give 0 instead of wrapping.
  const uint32_t size = file_.fileSize - std::min(length, file_.fileSize);
  const IoResult cut = Store(h, size, {});
  if (!cut.ok()) return cut;
  file_.fileSize = size;
  return {};
}

IoResult WorkingFile::LoadWindow(uint32_t position) {
  ViewState& w = window_;
  uint32_t at = 0;
  // The position is 1-based and the seek offset 0-based, so position 1 is offset 0.
  const int sought = dos_.Seek(WindowHandle(), position - 1, SeekFrom::kStart, at);
  if (sought != kDosOk) return {sought, 0};
  // The buffer grows to kFillSize if smaller and is zeroed, so bytes past the file's end read as
  // 0.
  if (w.dataBuffer.size() < kFillSize) w.dataBuffer.resize(kFillSize);
  std::fill(w.dataBuffer.begin(), w.dataBuffer.end(), 0);
  IoResult result;
  if (dos_.Read(WindowHandle(), std::span(w.dataBuffer).first(kFillSize), result.count) != kDosOk) {
    // A failing read leaves what it read (nothing, mostly): the file ends there.
  }
  // bufferEnd - bufferStart equals the bytes read, so a window at the end of the file is short,
  // and an empty read leaves the two equal.
  w.bufferStart = position;
  w.bufferEnd = position + result.count;
  return result;
}

IoResult WorkingFile::Flush() {
  if (!(stateFlags_ & BufferDirty)) return {};
  stateFlags_ &= ~BufferDirty;
  if (file_.windowOnInput) return {kDosAccessDenied, 0};  // the input is only ever read
  const uint32_t count = window_.bufferEnd - window_.bufferStart;
  // The window's bytes are written at offset bufferStart - 1; an empty window writes nothing,
  // since Write returns at once on no bytes.
  return Write(window_.bufferStart - 1, std::span(window_.dataBuffer).first(count));
}

IoResult WorkingFile::FlushCompacting() {
  ViewState& w = window_;
  const uint32_t count = w.bufferEnd - w.bufferStart;
  IoResult result{kDosAccessDenied, 0};
  // On the input the result stays kDosAccessDenied, so nothing is written or compacted, though the
  // flags below are still cleared.
  if (!file_.windowOnInput) result = Write(w.bufferStart - 1, std::span(w.dataBuffer).first(count));
  // The deleted bytes now stand right behind what the window wrote.
  if (result.ok()) result = Compact(w.bufferEnd - 1, w.pendingDeletion);
  // On failure pendingDeletion keeps its count.
  if (result.ok()) w.pendingDeletion = 0;
  stateFlags_ &= ~(BytesDeleted | BlockMarked);
  return result;
}

void WorkingFile::ShowInputInWindow(bool input) { file_.windowOnInput = input; }

}  // namespace vornhelm
