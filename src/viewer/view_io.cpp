/*
 * Moves the view buffer between memory and the working file through the DOS layer. LoadFirstWindow
 * fills the buffer from file offset 0, sets position 1 and marks the buffer loaded. WriteBackView
 * writes the held bytes back at bufferStart, but only when BufferDirty is set.
 */
#include "viewer/view_io.h"

#include "app/program.h"

namespace vornhelm {

void LoadFirstWindow(Program& p) {
  ViewState& v = p.view;
  if (v.dataBuffer.size() < kDataBufferSize) v.dataBuffer.assign(kDataBufferSize, 0);
  uint32_t position = 0;
  uint32_t got = 0;
  p.dos.Seek(p.file.workHandle, 0, SeekFrom::kStart, position);
  p.dos.Read(p.file.workHandle, std::span(v.dataBuffer).first(kDataBufferSize), got);
  v.bufferStart = 0;
  v.bufferLength = got;
  v.position = 1;
  p.SetState(BufferLoaded);
}

int WriteBackView(Program& p) {
  if (!p.State(BufferDirty)) return 0;
  ViewState& v = p.view;
  uint32_t position = 0;
  uint32_t written = 0;
  const auto bytes = std::span(v.dataBuffer).first(v.bufferLength);
  if (p.dos.Seek(p.file.workHandle, v.bufferStart, SeekFrom::kStart, position) != kDosOk ||
      p.dos.Write(p.file.workHandle, bytes, written) != kDosOk || written != bytes.size()) {
    // On a failed seek, a failed write or a short write, the dirty flag stays set and 1 is
    // returned after the message.
    p.ui.MessageBoxApp(35);
    return 1;
  }
  p.ClearState(BufferDirty);
  return 0;
}

}  // namespace vornhelm
