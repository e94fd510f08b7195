#pragma once
// The layout a table's own header names: the classic DOS layouts, Visual
// FoxPro (backlink, field flags, binary types), dBASE 7 (68-byte header,
// 48-byte descriptors) and the rest of the dBASE IV family.
#include <cstdint>
#include <span>
#include <string>

#include "dbf/dialect.h"
#include "program/table_layout.h"

namespace vornhelm {

// The layout of a table from its header bytes (at least the first 32; more
// lets dBASE 7 be told from a dBASE IV layout under 0x04, and a FoxPro
// backlink be found under a classic version byte).
TableLayout LayoutOf(std::span<const uint8_t> head);

// Version bytes of the dialects beyond the classic five.
bool IsVisualFoxProVersion(uint8_t version);
bool IsDbase7Version(uint8_t version);
bool IsDbase4FamilyVersion(uint8_t version);

// The dialect limits for a scanned layout.
DialectLimits LimitsForLayout(const TableLayout& layout, uint32_t optionFlags, uint8_t version);

// True when the version byte announces a memo file in its dialect.
bool VersionAnnouncesMemo(TableDialect dialect, uint8_t version);

// A short word for scripts ("dbase3", "visual_foxpro", ...) and a title for
// people ("dBASE III", "Visual FoxPro", ...).
const char* DialectWord(TableDialect dialect, uint8_t version);
const char* DialectTitle(TableDialect dialect, uint8_t version);

// A descriptor of the layout at `raw` in the 32-byte form the field table
// holds: name (first 10 characters), type, width, decimals; Visual FoxPro
// descriptors are already in that form.
void ToClassicDescriptor(const TableLayout& layout, std::span<const uint8_t> raw, std::span<uint8_t, 32> out);

}  // namespace vornhelm
