#pragma once
// The state of the memo file reader.
#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos.h"

namespace vornhelm {

// Interactive size of MemoBuffer.
constexpr uint32_t kMemoBufferSize = 2064;
constexpr uint32_t kMemoHeaderRead = 512;

enum class MemoDialect { kNone, kDbase3, kDbase4, kFoxPro };

struct MemoAccess {
  std::vector<uint8_t> buffer;  // MemoBuffer; empty when it could not be had
  DosHandle handle = 0;         // 0: no memo file
  MemoDialect dialect = MemoDialect::kNone;
  int32_t currentBlock = 0;
  int32_t savedBlock = 0;
  uint32_t lastText = 0;        // offset of the last text in `buffer`
  int32_t textLength = 0;
  uint32_t fileSize = 0;
  uint32_t nextFreeBlock = 0;
  int16_t blockSize = 0;
  std::string path;             // the memo file open (beside the output copy when there is one)
  std::string copyPath;         // the memo file made beside the output copy; empty when none
  int window = -1;              // the memo window of the memo editor, -1 when closed
};

}  // namespace vornhelm
