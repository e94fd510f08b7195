#pragma once
// Saving and setting the viewer mode bits around an operation that borrows
// the viewer, and the bytes of the record under it.
#include <cstdint>

#include "program/program.h"

namespace vornhelm {

// Remembers the eight viewer mode bits and switches the viewer to the quiet
// record layout the record passes use; puts exactly those bits back when it
// goes out of scope.
class RecordScanMode {
 public:
  explicit RecordScanMode(Program& p);
  ~RecordScanMode();
  RecordScanMode(const RecordScanMode&) = delete;
  RecordScanMode& operator=(const RecordScanMode&) = delete;

 private:
  Program& p_;
  uint32_t saved_;
};

// The record length bytes at the current position, reloading the buffer
// when they do not all lie in it.
const uint8_t* CurrentRecordBytes(Program& p);

}  // namespace vornhelm
