#pragma once
// The operations that open, load, write and close the working data file.
#include <cstdint>
#include <vector>

#include "access/file_reader.h"
#include "dos/dos.h"
#include "program/data_file.h"
#include "program/table_header.h"

namespace vornhelm {

struct Program;



// Result codes.
constexpr int kHeaderUnreadable = 100;
constexpr int kRecordBufferFailed = 102;
constexpr int kInputNotFound = 5001;
constexpr int kCannotOpen = 54;

enum class LoadMode { kRecheck, kOpen, kCheck };

int OpenDataFile(Program& p);
// Opens the file only when it is not open: 0 when open already or opened, 1 on failure.
int OpenDataFileIfClosed(Program& p);
// Open and check modes read the input file; LoadHeaderFrom reads the header
// from another file (the output copy being resumed, a donor) the same way.
int LoadHeader(Program& p, LoadMode mode);
int LoadHeaderFrom(Program& p, LoadMode mode, const FileReader& from);
int SetUpRecordStructures(Program& p);
void ReleaseRecordStructures(Program& p, bool withDescriptors);
void ParseHeaderImage(Program& p, const uint8_t* image, size_t imageLength);
int WriteHeader(Program& p, DosHandle handle, bool silent);
void CloseDataFile(Program& p);
// The close of an operation that opens the file again itself (the disk
// diagnosis and repairs, Reopen, the Clipper option): the user's output copy
// stays chosen, and the next OpenDataFile goes on in it, so that the input
// file is never written.
void CloseDataFileKeepingCopy(Program& p);

// The bytes WriteHeader writes for the header in memory: nullopt-like empty
// result with `unknownKind` set when the file kind has no terminator.
std::vector<uint8_t> WrittenHeaderImage(const Program& p, bool& unknownKind);

// Width of field i under the option word in force.
uint32_t FieldWidth(const Program& p, int i);
// Whether character fields take their width from bytes 16-17: under the
// Clipper option, or where the table was found written so.
bool LongCharacterWidths(const Program& p);
// The option word for the record tests: the Clipper widths where the table
// uses them.
uint32_t RecordTestOptions(const Program& p);

}  // namespace vornhelm
