#pragma once
// The viewer's window onto the working file.
#include <cstdint>
#include <vector>

namespace vornhelm {

// Interactive size of DataBuffer, which is also the view buffer.
constexpr uint32_t kDataBufferSize = 28672;

struct ViewState {
  std::vector<uint8_t> dataBuffer;  // DataBuffer; empty when it could not be had
  uint32_t bufferStart = 0;         // file offset of dataBuffer[0]
  uint32_t bufferLength = 0;        // bytes of the file held in the buffer
  uint32_t position = 0;            // current position, 1-based
};

}  // namespace vornhelm
