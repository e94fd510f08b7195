#pragma once
// The state of the working data file: handles, both header copies, the field
// table and the buffers that follow from them.
#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "program/field_table.h"
#include "program/table_header.h"
#include "program/table_layout.h"

namespace vornhelm {

// What a table holds that is odd but no damage: shown as warnings.
struct TableNotes {
  bool noFields = false;          // a table without fields
  bool oddTerminator = false;     // the header ends with 0x0A or 0x00
  bool zeroDate = false;          // the last-update date is all zeros
  bool codePageNames = false;     // field names hold letters of a code page
  // Character fields keep their width in bytes 16-17, as Clipper writes
  // fields wider than 255: only so do the widths fill the record.
  bool longCharWidths = false;
  std::string missingMemoPath;    // the memo file the table names but lacks
};

struct DataFile {
  DosHandle inputHandle = 0;
  DosHandle workHandle = 0;  // the input file, or the output copy
  uint32_t fileSize = 0;     // of the working file
  // The output copy exists and holds the work: the next open goes on in it
  // instead of making it afresh (set by CloseDataFileKeepingCopy).
  bool resumeCopy = false;
  DbfHeader workingHeader;   // what repairs change and WriteHeader writes
  DbfHeader fileHeader;      // as last read from the file
  FieldTable fields;
  int fieldCount = -1;       // -1 while no file is open
  int fileKind = kKindNone;
  DialectLimits limits;
  TableLayout layout;        // the dialect and descriptor layout the header names
  // The header's bytes as read, for layouts whose parts beyond the classic
  // ones (backlink, dBASE 7 descriptors, properties) a header write keeps.
  std::vector<uint8_t> headerImage;
  TableNotes notes;
  uint8_t terminatorByte = 0;  // read at the terminator position by the last load
  std::vector<uint8_t> recordBuffer;  // record length + 1 bytes once set up
  std::vector<uint8_t> blockBuffer;   // the byte editor's block buffer
  std::vector<int> memoFields;        // FieldTable indexes of the "M" fields
  size_t memoFieldCursor = 0;
  // Bumped whenever FieldTable or the field count changes, so that compiled
  // record rules know when to rebuild.
  uint32_t fieldGeneration = 0;
  // Where the records begin in the working file when the header editor
  // changed the header's length (0 otherwise): the next header write moves
  // them behind the new header.
  uint32_t recordsMovedFrom = 0;
  // The view window shows the input instead of the working copy (while
  // header repair looks for the data start in the damaged input).
  bool windowOnInput = false;
};

}  // namespace vornhelm
