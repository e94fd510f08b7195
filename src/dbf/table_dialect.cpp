#include "dbf/table_dialect.h"

#include <algorithm>
#include <string_view>

#include "program/table_header.h"

namespace vornhelm {

namespace {

constexpr std::string_view kDbase7Types = "BCDNFLMG@I+O0";

bool Dbase7TypeAt(std::span<const uint8_t> head, size_t at) {
  return at < head.size() && head[at] != 0 && kDbase7Types.find(static_cast<char>(head[at])) != std::string_view::npos;
}

// A dBASE 7 layout: 48-byte descriptors from offset 68, each with a type
// letter of its own, ended by 0x0D inside the header.
bool LooksLikeDbase7(std::span<const uint8_t> head, uint16_t headerLength) {
  for (size_t at = kDbase7HeaderSize; at < headerLength && at < head.size(); at += kDbase7DescriptorSize) {
    if (head[at] == kHeaderTerminator) return at > kDbase7HeaderSize;
    if (!Dbase7TypeAt(head, at + 32)) return false;
  }
  return false;
}

// A classic header followed by the 263-byte backlink of FoxPro: 0x0D at a
// descriptor boundary and exactly the backlink behind it.
bool HasBacklink(std::span<const uint8_t> head, uint16_t headerLength) {
  if (headerLength < kHeaderRecordSize + 1 + kBacklinkSize) return false;
  const size_t end = headerLength - 1 - kBacklinkSize;
  if ((end - kHeaderRecordSize) % kDescriptorSize != 0 || end >= head.size()) return false;
  return head[end] == kHeaderTerminator;
}

}  // namespace

bool IsVisualFoxProVersion(uint8_t v) { return v == 0x30 || v == 0x31 || v == 0x32; }
bool IsDbase7Version(uint8_t v) { return v == 0x04 || v == 0x8C; }
bool IsDbase4FamilyVersion(uint8_t v) {
  return v == 0x43 || v == 0x63 || v == 0x7B || v == 0xCB || v == 0xFB;
}

TableLayout LayoutOf(std::span<const uint8_t> head) {
  TableLayout layout;
  if (head.size() < kHeaderRecordSize) return layout;
  const uint8_t version = head[0];
  const uint16_t headerLength = Le16(&head[8]);
  if (IsVisualFoxProVersion(version)) {
    layout.dialect = TableDialect::kVisualFoxPro;
    layout.scanned = true;
  } else if (IsDbase7Version(version) && LooksLikeDbase7(head, headerLength)) {
    layout.dialect = TableDialect::kDbase7;
    layout.descriptorStart = kDbase7HeaderSize;
    layout.descriptorSize = kDbase7DescriptorSize;
    layout.scanned = true;
  } else if (IsDbase4FamilyVersion(version) || version == 0x04 || version == 0x84) {
    // 0x04 without dBASE 7's descriptors is dBASE IV's, as python3-dbf and
    // LibreOffice read it; perl XBase writes it with the memo bit, 0x84.
    layout.dialect = TableDialect::kDbase4Family;
    layout.scanned = true;
  }
  if (!layout.scanned && version != kVersionDbase2) {
    const uint32_t remainder = HeaderRemainder(headerLength);
    const bool ends = remainder == 1 || remainder == 2;
    // A header of no descriptors at all is scanned too: the 0x0D must be
    // where the first descriptor would begin.
    layout.scanned = ends ? DescriptorCount(headerLength) == 0 : HasBacklink(head, headerLength);
  }
  return layout;
}

DialectLimits LimitsForLayout(const TableLayout& layout, uint32_t options, uint8_t version) {
  switch (layout.dialect) {
    case TableDialect::kVisualFoxPro: return {255, 32 + 255 * 32 + 1 + kBacklinkSize, 65500};
    case TableDialect::kDbase7: return {1024, 0xFFFF, 32767};
    case TableDialect::kDbase4Family: return LimitsFor(options, kVersionDbase4Memo);
    case TableDialect::kClassic: break;
  }
  DialectLimits limits = LimitsFor(options, version);
  if (layout.scanned) limits.longestHeader += kBacklinkSize;
  return limits;
}

bool VersionAnnouncesMemo(TableDialect dialect, uint8_t version) {
  if (dialect == TableDialect::kVisualFoxPro) return true;  // byte 28 says it, and only as a hint
  if (dialect == TableDialect::kDbase4Family) return (version & 0x80) || (version & 0x08);
  return version & kVersionMemoBit;
}

const char* DialectWord(TableDialect dialect, uint8_t version) {
  switch (dialect) {
    case TableDialect::kVisualFoxPro: return "visual_foxpro";
    case TableDialect::kDbase7: return "dbase7";
    case TableDialect::kDbase4Family: return version == 0xFB ? "foxbase" : "dbase4";
    case TableDialect::kClassic: break;
  }
  switch (version) {
    case kVersionDbase2: return "dbase2";
    case kVersionDbase3:
    case kVersionDbase3Memo: return "dbase3";
    case kVersionDbase4Memo: return "dbase4";
    case kVersionFoxProMemo: return "foxpro";
    default: return "unknown";
  }
}

const char* DialectTitle(TableDialect dialect, uint8_t version) {
  switch (dialect) {
    case TableDialect::kVisualFoxPro: return "Visual FoxPro";
    case TableDialect::kDbase7: return "dBASE 7";
    case TableDialect::kDbase4Family: return version == 0xFB ? "FoxBASE" : "dBASE IV";
    case TableDialect::kClassic: break;
  }
  switch (version) {
    case kVersionDbase2: return "dBASE II";
    case kVersionDbase3:
    case kVersionDbase3Memo: return "dBASE III";
    case kVersionDbase4Memo: return "dBASE IV";
    case kVersionFoxProMemo: return "FoxPro";
    default: return "unknown";
  }
}

void ToClassicDescriptor(const TableLayout& layout, std::span<const uint8_t> raw, std::span<uint8_t, 32> out) {
  if (layout.descriptorSize != kDbase7DescriptorSize) {
    std::copy_n(raw.begin(), std::min<size_t>(raw.size(), out.size()), out.begin());
    return;
  }
  std::fill(out.begin(), out.end(), 0);
  // The name is up to 31 bytes; the field table holds its first ten.
  for (size_t i = 0; i < 10 && raw[i] != 0; ++i) out[i] = raw[i];
  out[11] = raw[32];
  out[16] = raw[33];
  out[17] = raw[34];
}

}  // namespace vornhelm
