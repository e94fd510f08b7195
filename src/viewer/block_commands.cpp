/*
 * Carries out the byte editor's block commands on the view buffer and the working file. A block
 * set by MarkBlock is held as 1-based file positions blockStart..blockEnd in ViewState. Copy and
 * move work only when the whole block lies in the buffer. Delete takes one of two paths: a block
 * wholly in the buffer is cut there and counted in pendingDeletion until the next write-back, and
 * any other block is cut straight from the file by DeleteFileRange after the buffer's own changes
 * are written. UndeleteBlock restores the copy DeleteBlock kept, but only while that deletion is
 * still pending, and ReturnToView reloads the view after a file change.
 */
#include "viewer/block_commands.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "program/program.h"
#include "ui/message_numbers.h"
#include "viewer/editor_keys.h"
#include "viewer/search.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// Both ends count, so a block from 20 to 29 is 10 bytes long; the result relies on blockStart <=
// blockEnd.
uint32_t BlockLength(const Program& p) { return p.view.blockEnd - p.view.blockStart + 1; }

// Returns true, after telling the user, when no block is marked; callers stop on true.
bool NoBlock(Program& p) {
  if (p.State(BlockMarked)) return false;
  p.ui.StatusLine("no block active");
  return true;
}

// Maps a 1-based file position to its byte in the buffer, where position bufferStart is
// dataBuffer[0]; the position must not be below bufferStart.
uint8_t* BufferAt(Program& p, uint32_t position) { return p.view.dataBuffer.data() + (position - p.view.bufferStart); }

// The deletion inside the buffer: the bytes behind the block move down, the
// file follows at the next write-back.
void DeleteInBuffer(Program& p) {
  ViewState& v = p.view;
  const uint32_t length = BlockLength(p);
  uint8_t* start = BufferAt(p, v.blockStart);
  // bufferEnd is one past the last held position, so with bufferStart 1, bufferEnd 101 and block
  // 20..29 the 71 bytes at 30..100 move down to 20.
  std::memmove(start, start + length, v.bufferEnd - v.blockEnd - 1);
  v.bufferEnd -= length;
  // What lies past the buffer's end reads as 0, as after a load.
  std::fill(BufferAt(p, v.bufferEnd), BufferAt(p, v.bufferEnd) + length, 0);
  // Sums the bytes cut from the buffer but not yet from the file; UndeleteBlock checks this sum
  // and lowers it again.
  v.pendingDeletion += length;
  // Keeps the cursor on a held byte when the cut pulled the end below it; an empty buffer leaves
  // the cursor as it is.
  if (v.position >= v.bufferEnd && v.bufferEnd > v.bufferStart) v.position = v.bufferEnd - 1;
  if (v.windowTop > v.position) v.windowTop = std::max(v.bufferStart, v.position);
  p.ClearState(BlockMarked);
  p.SetState(BytesDeleted | BufferDirty);
  ViewRedraw(p);
}

// The deletion of a block that reaches outside the buffer, in the file.
int DeleteInFile(Program& p, bool quiet) {
  ViewState& v = p.view;
  // Taken now, because the write-back and the reloads below move the view.
  const uint32_t top = v.windowTop, position = v.position;
  p.ui.StatusLine("saving file.. please wait");
  // Cleared again by the quiet branch, or inside ReturnToView.
  p.SetState(ViewerFrozen);
  // The buffer's own changes go first, so that they land where they belong.
  ViewWriteBack(p, quiet);
  const uint32_t start = v.blockStart, length = BlockLength(p);
  // A failure makes the function return 1, yet the mark is cleared either way.
  const bool done = DeleteFileRange(p, start, v.blockEnd);
  p.ClearState(BlockMarked);
  if (quiet) {
    // Record repair goes on from the block start.
    ViewGoTo(p, FirstRecordPosition(p));
    // The block start is clamped to the new file size, but to at least 1, so a cut that emptied
    // the tail still gives a valid target; the view only ever moves forward.
    const uint32_t target = std::min(start, std::max<uint32_t>(p.file.fileSize, 1));
    if (target > v.position) ViewMove(p, int64_t{target} - v.position);
    p.ClearState(ViewerFrozen);
  } else {
    // A cursor behind the block moves back by the block length, but not before the block start.
    // With block 100..109 and cursor 150 it lands on 140; with cursor 105 it lands on 100. A
    // cursor before the block, or a failed cut, keeps its position.
    ReturnToView(p, top, position > start && done ? std::max(start, position - length) : position);
  }
  ViewRedraw(p);
  ViewPositionLine(p);
  return done ? 0 : 1;
}

}  // namespace

bool BlockInBuffer(const Program& p) {
  const ViewState& v = p.view;
  // True only for an ordered block whose last byte sits below bufferEnd, which is one past the
  // last held position.
  return v.blockStart <= v.blockEnd && v.blockStart >= v.bufferStart && v.blockEnd < v.bufferEnd;
}

void ReturnToView(Program& p, uint32_t top, uint32_t position) {
  ViewState& v = p.view;
  p.SetState(ViewerFrozen);
  // The view reloads from its start and then moves forward only, so a top at or before the
  // reloaded window top is left where the reload put it.
  ViewGoTo(p, p.State(ByteEditMode) ? 1 : FirstRecordPosition(p));
  if (top > v.windowTop && top <= p.file.fileSize) ViewMove(p, int64_t{top} - v.windowTop);
  // This is the last position the cursor may take: the file's last byte, or less when the buffer
  // ends sooner. An empty buffer gives bufferStart.
  const uint32_t last = std::min<uint32_t>(p.file.fileSize, v.bufferEnd > v.bufferStart ? v.bufferEnd - 1 : v.bufferStart);
  if (position > last) position = last;
  // The cursor is set only when the position is both on screen and held; otherwise it stays where
  // the reload put it.
  if (position >= v.windowTop && v.Holds(position)) v.position = position;
  p.ClearState(ViewerFrozen);
  ViewRedraw(p);
  ViewPositionLine(p);
}

bool DeleteFileRange(Program& p, uint32_t start, uint32_t end) {
  const DosHandle h = p.file.workHandle;
  end = std::min(end, p.file.fileSize);
  // A start of 0, or a range lying wholly past the file, deletes nothing and counts as success.
  if (start < 1 || end < start) return true;
  const uint32_t length = end - start + 1;
  std::vector<uint8_t> piece(kFillSize);
  // Seek takes 0-based offsets, so offset end is the first byte behind the range and offset
  // start-1 is position start. For 10..19 the tail is read from offset 19 and written at offset 9.
  uint32_t readAt = end, writeAt = start - 1;  // file offsets
  for (;;) {
    uint32_t at = 0, got = 0;
    // A read that fails must not end the move as if the file ended there:
    // the cut below would drop what was not moved.
    if (p.dos.Seek(h, readAt, SeekFrom::kStart, at) != kDosOk || p.dos.Read(h, std::span(piece), got) != kDosOk) {
      p.ui.MessageBoxApp(msg::kWriteFailed);
      return false;
    }
    // A read that returns no bytes is the end of the file.
    if (got == 0) break;
    uint32_t written = 0;
    // A short write counts as a failure before the cut, so the file keeps its full length.
    if (p.dos.Seek(h, writeAt, SeekFrom::kStart, at) != kDosOk ||
        p.dos.Write(h, std::span(piece).first(got), written) != kDosOk || written != got) {
      p.ui.MessageBoxApp(msg::kWriteFailed);
      return false;
    }
    readAt += got;
    writeAt += got;
  }
  // The cut: a write of no bytes at the new end.
  uint32_t at = 0, written = 0;
  const uint32_t size = p.file.fileSize - length;
  if (p.dos.Seek(h, size, SeekFrom::kStart, at) != kDosOk || p.dos.Write(h, {}, written) != kDosOk) {
    p.ui.MessageBoxApp(msg::kWriteFailed);
    return false;
  }
  // Set only after the cut succeeded, so every failure above leaves fileSize at the file's length.
  p.file.fileSize = size;
  return true;
}

void MarkBlock(Program& p, RepeatCommand& last) {
  ViewState& v = p.view;
  if (p.State(BlockMarked)) {
    p.ClearState(BlockMarked);
    // Unmarking also zeroes both ends of the block.
    v.blockStart = v.blockEnd = 0;
    ViewRedraw(p);
    return;
  }
  v.blockStart = v.position;
  p.ui.StatusLine("mark end of block");
  for (;;) {
    const int key = EditorKeyInput(p, true);
    if (key == kEditorAltB) break;
    // No key ends the command with blockStart set but nothing marked.
    if (key == kEditorNoKey) return;
    if (key == kEditorAltG) {
      last = RepeatCommand::kGoto;
      GotoCommand(p, false);
      p.ui.StatusLine("mark end of block");
    }
  }
  v.blockEnd = v.position;
  // Marking backwards is allowed, and the swap keeps blockStart <= blockEnd after every mark.
  if (v.blockEnd < v.blockStart) std::swap(v.blockStart, v.blockEnd);
  p.ui.StatusLine("");
  p.SetState(BlockMarked);
  ViewRedraw(p);
}

void CopyBlock(Program& p) {
  if (NoBlock(p)) return;
  ViewState& v = p.view;
  if (!BlockInBuffer(p)) {
    p.ui.MessageBox("Cannot perform copy, limits of block outside of memory buffer.");
    return;
  }
  if (!v.Holds(v.position)) return;
  // bufferEnd is one past the last held byte, so a cursor on the fifth-last held byte copies only
  // 5 bytes of a 10-byte block.
  const uint32_t length = std::min(BlockLength(p), v.bufferEnd - v.position);
  // memmove, because the target may overlap the block; the mark itself stays on the source bytes.
  std::memmove(BufferAt(p, v.position), BufferAt(p, v.blockStart), length);
  ViewRedraw(p);
  p.SetState(BufferDirty);
}

void MoveBlock(Program& p) {
  if (NoBlock(p)) return;
  ViewState& v = p.view;
  if (!BlockInBuffer(p)) {
    p.ui.MessageBox("Cannot perform move, limits of block outside of memory buffer.");
    return;
  }
  const uint32_t length = BlockLength(p);
  const uint32_t cursor = v.position;
  // The cursor inside the block (or just behind it) leaves everything as it
  // is; so does a cursor outside the buffer.
  if ((cursor > v.blockStart && cursor <= v.blockEnd + 1) || cursor < v.bufferStart || cursor > v.bufferEnd) return;
  // The undelete copy is dropped, so Alt+U after a move finds nothing to restore.
  p.file.blockBuffer.clear();
  std::vector<uint8_t> block;
  try {
    // The block is copied aside first because the shift below overwrites it; if memory runs out,
    // nothing has changed yet.
    block.assign(BufferAt(p, v.blockStart), BufferAt(p, v.blockStart) + length);
  } catch (const std::bad_alloc&) {
    return;
  }
  // Block 100..109 with cursor 50: bytes 50..99 shift up to 60..109, and the block lands at
  // 50..59.
  if (cursor <= v.blockStart) {
    std::memmove(BufferAt(p, cursor + length), BufferAt(p, cursor), v.blockStart - cursor);
    std::memcpy(BufferAt(p, cursor), block.data(), length);
    v.blockStart = cursor;
  } else {
    // Block 100..109 with cursor 200: bytes 110..199 shift down to 100..189, and the block lands
    // at 190..199, just before the byte that was under the cursor.
    std::memmove(BufferAt(p, v.blockStart), BufferAt(p, v.blockEnd + 1), cursor - v.blockEnd - 1);
    std::memcpy(BufferAt(p, cursor - length), block.data(), length);
    v.blockStart = cursor - length;
  }
  v.blockEnd = v.blockStart + length - 1;
  p.SetState(BufferDirty);
  ViewRedraw(p);
}

int DeleteBlock(Program& p, int code) {
  if (NoBlock(p)) return 1;
  ViewState& v = p.view;
  const bool quiet = code == kQuiet;
  // A block marked past the end of the file is trimmed to the file's last byte.
  if (v.blockEnd > p.file.fileSize) v.blockEnd = p.file.fileSize;
  if (v.blockStart > v.blockEnd) return 1;
  if (!BlockInBuffer(p)) {
    // Only an interactive deletion asks, and it does not ask when OutputCopy is set.
    if (!quiet && !p.State(OutputCopy) && p.ui.Confirm(msg::kDeleteBlockQuestion, kCentred, kCentred, 0) != kConfirmYes)
      return 1;
    return DeleteInFile(p, quiet);
  }
  // Only a non-quiet buffer deletion keeps a copy for UndeleteBlock; a deletion in the file never
  // keeps one.
  if (!quiet) {
    p.file.blockBuffer.clear();
    try {
      p.file.blockBuffer.assign(BufferAt(p, v.blockStart), BufferAt(p, v.blockEnd) + 1);
    } catch (const std::bad_alloc&) {
      p.file.blockBuffer.clear();
      if (p.ui.Confirm(msg::kDeleteBlockQuestion, kCentred, kCentred, 0) == kConfirmYes) return 1;
    }
  }
  DeleteInBuffer(p);
  return 0;
}

void UndeleteBlock(Program& p) {
  ViewState& v = p.view;
  std::vector<uint8_t>& copy = p.file.blockBuffer;
  const uint32_t length = static_cast<uint32_t>(copy.size());
  // The copy fits back only while its deletion is still pending in this buffer.
  const bool fits = length > 0 && p.State(BytesDeleted) && v.pendingDeletion >= length &&
                    v.blockStart >= v.bufferStart && v.blockStart <= v.bufferEnd &&
                    v.bufferEnd - v.bufferStart + length <= v.dataBuffer.size();
  if (!fits) {
    copy.clear();
    p.ui.StatusLine("nothing to undelete");
    return;
  }
  // Opens the gap again by shifting the held bytes from blockStart up by length; the size check
  // above keeps the shift inside dataBuffer.
  std::memmove(BufferAt(p, v.blockStart + length), BufferAt(p, v.blockStart), v.bufferEnd - v.blockStart);
  std::memcpy(BufferAt(p, v.blockStart), copy.data(), length);
  // DeleteInBuffer left blockStart at the cut, and the restored bytes become the marked block
  // again.
  v.blockEnd = v.blockStart + length - 1;
  p.SetState(BlockMarked);
  v.bufferEnd += length;
  v.pendingDeletion -= length;
  // After two pending deletions and one undelete the sum stays above 0, so BytesDeleted stays set.
  if (v.pendingDeletion == 0) p.ClearState(BytesDeleted);
  ViewRedraw(p);
  copy.clear();
}

}  // namespace vornhelm
