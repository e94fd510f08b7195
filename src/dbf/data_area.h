#pragma once
// How many whole records the data area of a file can hold. Every count that
// is derived from a file's size goes through here, so that a file shorter
// than its header (or a record length of 0) gives 0 records instead of a
// difference that wrapped below zero.
#include <cstdint>

namespace vornhelm {

// Bytes after the header: 0 when the file ends inside (or at the end of) it.
constexpr uint32_t DataAreaBytes(uint32_t fileSize, uint32_t headerLength) {
  return fileSize > headerLength ? fileSize - headerLength : 0;
}

// Whole records of `recordLength` bytes that fit after the header; 0 when
// the data area is empty or the record length is 0.
constexpr uint32_t RecordsThatFit(uint32_t fileSize, uint32_t headerLength, uint32_t recordLength) {
  return recordLength == 0 ? 0 : DataAreaBytes(fileSize, headerLength) / recordLength;
}

// True when header plus `recordCount` records need more bytes than the file
// holds (computed without 32-bit overflow).
constexpr bool RecordsOverrunFile(uint32_t fileSize, uint32_t headerLength, uint32_t recordCount,
                                  uint32_t recordLength) {
  return uint64_t{recordCount} * recordLength + headerLength > fileSize;
}

}  // namespace vornhelm
