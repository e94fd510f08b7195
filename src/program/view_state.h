#pragma once
// The viewer's window onto the working file. Positions are 1-based: position
// p is the byte at file offset p - 1.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/form.h"

namespace vornhelm {

// Interactive size of DataBuffer, which is also the view buffer.
constexpr uint32_t kDataBufferSize = 28672;
// Bytes asked for on every load.
constexpr uint32_t kFillSize = kDataBufferSize;
// Step of the window top in the record layout.
constexpr uint32_t kRecordStep = 64;

struct ViewState {
  std::vector<uint8_t> dataBuffer;  // DataBuffer; empty when it could not be had
  uint32_t bufferStart = 0;         // position of dataBuffer[0]
  uint32_t bufferEnd = 0;           // first position not held
  uint32_t position = 0;            // current position
  uint32_t windowTop = 0;           // first position drawn
  uint32_t blockStart = 0, blockEnd = 0;  // marked range, both ends included
  uint32_t pendingDeletion = 0;     // removed from the buffer, not yet from the file
  uint32_t recordNumber = 1;        // shown by the position line

  // Where the operation that shows the viewer put its window (kit window id,
  // inner size); -1 when no view window is open.
  int windowId = -1;
  int rows = 0, columns = 0;
  // In the hexadecimal layout: the cursor stands on the byte's low digit.
  bool cursorLowDigit = false;

  // The record editor's form, shown by the record layout while it is open
  // (window id -1 otherwise).
  std::optional<Form> recordForm;
  int recordFormWindow = -1;

  // The goto text shared by every goto command, the text search's text, and
  // the 60-character area of the single-byte search.
  std::string gotoText;
  std::string searchText;
  std::string byteSearchText;

  uint8_t& At(uint32_t pos) { return dataBuffer[pos - bufferStart]; }
  bool Holds(uint32_t pos) const { return pos >= bufferStart && pos < bufferEnd; }
};

}  // namespace vornhelm
