#pragma once
// The version entries a header can be given: each names a version byte and
// the file kind that decides the header's end mark and limits. Header
// construction and the header editor choose from the same list.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dbf/table_dialect.h"
#include "ui/message_numbers.h"

namespace vornhelm {

struct Program;

struct VersionEntry {
  int message;      // application message naming the entry
  uint8_t version;  // version byte
  int kind;         // FileKind
  TableDialect dialect = TableDialect::kClassic;  // the layout the header is written in
};

// In the order the list shows them; the dBASE II entry comes last and is
// left out while a header is being built. Visual FoxPro headers carry the
// backlink, dBASE 7 headers the 68-byte record and 48-byte descriptors.
inline constexpr std::array<VersionEntry, 14> kVersionEntries{{
    {msg::kVersionDbase3Plus, 0x03, 13},
    {msg::kVersionDbase3PlusMemo, 0x83, 13},
    {msg::kVersionDbase4, 0x03, 11},
    {msg::kVersionDbase4Memo, 0x8B, 11},
    {msg::kVersionFoxPro, 0x03, 245},
    {msg::kVersionFoxProMemo, 0xF5, 245},
    {msg::kVersionDbase3, 0x03, 3},
    {msg::kVersionDbase3Memo, 0x83, 3},
    {msg::kVersionClipper, 0x03, 13},
    {msg::kVersionClipperMemo, 0x83, 13},
    {msg::kVersionVisualFoxPro, 0x30, 13, TableDialect::kVisualFoxPro},
    {msg::kVersionDbase7, 0x04, 13, TableDialect::kDbase7},
    {msg::kVersionDbase7Memo, 0x8C, 13, TableDialect::kDbase7},
    {msg::kVersionDbase2, 0x02, 2},
}};
constexpr int kDbase2EntryMessage = msg::kVersionDbase2;

// The entry named by application message `message`, or null.
const VersionEntry* EntryByMessage(int message);

// The entries a list shows, in order: all, or all but dBASE II.
std::vector<VersionEntry> VersionEntries(bool withDbase2);

// The entry a chosen text stands for: the texts are compared in a fixed
// order (dBASE II first) and the first equal one decides, so that two
// entries worded alike resolve the same way every time. `texts` maps an
// entry's message to its text.
const VersionEntry* EntryForText(const std::string& chosen, const std::vector<std::string>& texts);

// The entry the header editor's list starts on for a file kind and version
// byte; 0 when none fits.
int InitialVersionMessage(int kind, uint8_t version, TableDialect dialect = TableDialect::kClassic);

// Puts an entry into the working header: version byte, file kind (and its
// limits), the fixed 521-byte header of dBASE II, the layout of its
// dialect; marks the header changed.
void ApplyVersionEntry(Program& p, const VersionEntry& entry);

// The header length of `fields` descriptors for a file kind: 32 bytes,
// the descriptors and the end mark (two bytes for kind 3); Visual FoxPro adds
// its backlink, dBASE 7 has a 68-byte record and 48-byte descriptors.
uint16_t ConstructedHeaderLength(int kind, int fields, TableDialect dialect = TableDialect::kClassic);

// The layout a dialect's headers are written in.
TableLayout LayoutForDialect(TableDialect dialect);

}  // namespace vornhelm
