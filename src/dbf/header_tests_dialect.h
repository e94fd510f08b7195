#pragma once
// Header tests for the layouts a table names beyond the classic five
// (Visual FoxPro, dBASE 7, the dBASE IV family, FoxPro headers with a
// backlink), and the odd-but-valid headers every dialect may meet. Each
// returns the DamageFlags bits its fault sets; what is only odd is noted.
#include <cstdint>

#include "dbf/dialect.h"
#include "dbf/table_dialect.h"
#include "program/table_header.h"

namespace vornhelm {

// Sizes against the dialect and the file: BadHeaderSize, BadRecordLength,
// CountTooLarge (the field count comes from the descriptor scan).
uint32_t TestScannedSizes(const DbfHeader& header, const DialectLimits& limits, uint32_t fileSize);

// Name, type and width of one descriptor by its dialect's rules, and the
// memo flag. `codePageName` is set when the name holds letters above 0x7F.
uint32_t TestDialectDescriptor(const FieldDescriptor& descriptor, TableDialect dialect, uint8_t version,
                               bool& codePageName);

// A header-length rule satisfied by the descriptor scan: n fields counted,
// the 0x0D seen (or not) within the header length.
uint32_t TestScannedFieldCount(uint32_t fields, const DialectLimits& limits, bool terminatorSeen);

// Year, month and day all zero: written by some programs, no date at all.
bool IsDateOfZeros(const DbfHeader& header);

// A header terminator other than 0x0D that some writers use (0x0A, 0x00).
bool IsOddTerminator(uint8_t byte);

// True when a type letter's field holds a memo pointer in this dialect.
bool IsMemoType(uint8_t type, TableDialect dialect);

}  // namespace vornhelm
