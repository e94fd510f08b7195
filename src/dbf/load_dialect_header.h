#pragma once
// The header load of the layouts a table names beyond the classic ones: the
// descriptors are scanned up to their 0x0D, in the table's own layout.
#include "dbf/data_file_access.h"
#include "program/memo_access.h"

namespace vornhelm {

// Reads the header bytes (from the file the load reads) when the version
// byte or the header length needs them to tell the layout, and sets
// DataFile::layout (open and check mode).
void DetectLayout(Program& p, const FileReader& from, const DbfHeader& header);

// The descriptor walk and its tests for a scanned layout. Returns false when
// the load ends early.
bool LoadScannedDescriptors(Program& p, LoadMode mode, const FileReader& from, const DbfHeader& header);

// The descriptors of DataFile::headerImage in DataFile::layout, up to the
// 0x0D at a descriptor boundary, into the field table; sets the field count
// and the terminator byte. True when the 0x0D lies inside the header length.
bool ScanDescriptors(DataFile& f, uint16_t headerLength);

// The memo layout the table's dialect and fields call for.
MemoDialect MemoDialectOfLayout(const Program& p, uint8_t version);

}  // namespace vornhelm
