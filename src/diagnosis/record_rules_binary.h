#pragma once
// The fields of today's dialects whose bytes are binary values: any byte is
// a value there (an int32, a double, a currency, a date-time, a binary memo
// pointer, the null flags, binary text), so the record tests leave them be.
#include "dbf/table_dialect.h"
#include "program/table_header.h"

namespace vornhelm {

bool IsBinaryField(TableDialect dialect, const FieldDescriptor& descriptor);

}  // namespace vornhelm
