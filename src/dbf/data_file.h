#pragma once
// The state of the working data file, and the operations that open, load,
// write and close it.
#include <cstdint>
#include <vector>

#include "dbf/dialect.h"
#include "dbf/field_table.h"
#include "dbf/header.h"
#include "dos/dos.h"

namespace vornhelm {

struct Program;

struct DataFile {
  DosHandle inputHandle = 0;
  DosHandle workHandle = 0;  // the input file, or the output copy
  uint32_t fileSize = 0;     // of the working file
  DbfHeader workingHeader;   // what repairs change and WriteHeader writes
  DbfHeader fileHeader;      // as last read from the file
  FieldTable fields;
  int fieldCount = -1;       // -1 while no file is open
  int fileKind = kKindNone;
  DialectLimits limits;
  uint8_t terminatorByte = 0;  // read at the terminator position by the last load
  std::vector<uint8_t> recordBuffer;  // record length + 1 bytes once set up
  std::vector<uint8_t> blockBuffer;   // the byte editor's block buffer
  std::vector<int> memoFields;        // FieldTable indexes of the "M" fields
  size_t memoFieldCursor = 0;
  // Bumped whenever FieldTable or the field count changes, so that compiled
  // record rules know when to rebuild.
  uint32_t fieldGeneration = 0;
};

// Result codes.
constexpr int kHeaderUnreadable = 100;
constexpr int kRecordBufferFailed = 102;
constexpr int kInputNotFound = 5001;
constexpr int kCannotOpen = 54;

enum class LoadMode { kRecheck, kOpen, kCheck };

int OpenDataFile(Program& p);
// Opens the file only when it is not open: 0 when open already or opened, 1 on failure.
int OpenDataFileIfClosed(Program& p);
int LoadHeader(Program& p, LoadMode mode);
int SetUpRecordStructures(Program& p);
void ReleaseRecordStructures(Program& p, bool withDescriptors);
void ParseHeaderImage(Program& p, const uint8_t* image, size_t imageLength);
int WriteHeader(Program& p, DosHandle handle, bool silent);
void CloseDataFile(Program& p);

// The bytes WriteHeader writes for the header in memory: nullopt-like empty
// result with `unknownKind` set when the file kind has no terminator.
std::vector<uint8_t> WrittenHeaderImage(const Program& p, bool& unknownKind);

// Width of field i under the option word in force.
uint32_t FieldWidth(const Program& p, int i);

}  // namespace vornhelm
