#pragma once
// The header tests: each returns the DamageFlags bits its fault sets, so that
// the loader can run them in order between its reads.
#include <cstdint>

#include "dbf/dialect.h"
#include "program/table_header.h"

namespace vornhelm {

// Version byte: BadVersion unless 0x02, 0x03, 0x83, 0x8B or 0xF5.
uint32_t TestVersion(uint8_t version);

// dBASE II header numbers: header length, record count, record length.
uint32_t TestDbase2Numbers(const DbfHeader& header);
// dBASE II descriptor: name of letters only, type N, L or C.
uint32_t TestDbase2Descriptor(const FieldDescriptor& descriptor);
// dBASE II field count (2..32).
uint32_t TestDbase2FieldCount(int fieldCount);

// Sizes of other headers against the dialect and the file: BadHeaderSize,
// BadRecordLength, CountTooLarge and BadFieldCount. `entries` receives how
// many FieldTable entries (0..n) the descriptor walk covers.
uint32_t TestHeaderSizes(const DbfHeader& header, const DialectLimits& limits, uint32_t fileSize,
                         uint32_t& entries);

// Name and type of a descriptor, and the memo flag for an "M" field.
uint32_t TestDescriptor(const FieldDescriptor& descriptor, uint32_t optionFlags, uint8_t version);

// Month 1-12 and a day no later than the month allows (February 29; day 0 passes).
uint32_t TestUpdateDate(const DbfHeader& header);

// True when a field name may hold this byte outside 0x20-0x7E.
bool NameByteAccepted(uint8_t byte, uint32_t optionFlags);

}  // namespace vornhelm
