/*
 * Looks up, filters and applies the entries of kVersionEntries. EntryForText maps a chosen list
 * text back to an entry: it walks kMatchOrder and compares texts by index against kVersionEntries.
 * ApplyVersionEntry then writes that entry into the program's working header.
 * ConstructedHeaderLength and LayoutForDialect give a built header's length and layout.
 */
#include "repair/header_versions.h"

#include "dbf/data_file_access.h"
#include "dbf/dialect.h"
#include "program/program.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

// The order in which a chosen text is matched against the entries.
constexpr std::array<int, 14> kMatchOrder{
    msg::kVersionDbase2, msg::kVersionDbase3, msg::kVersionDbase3Memo, msg::kVersionClipper,
    msg::kVersionClipperMemo, msg::kVersionDbase3Plus, msg::kVersionDbase3PlusMemo,
    msg::kVersionDbase4, msg::kVersionDbase4Memo, msg::kVersionFoxPro, msg::kVersionFoxProMemo,
    msg::kVersionVisualFoxPro, msg::kVersionDbase7, msg::kVersionDbase7Memo};

}  // namespace

const VersionEntry* EntryByMessage(int message) {
  for (const VersionEntry& e : kVersionEntries)
    if (e.message == message) return &e;
  return nullptr;
}

// Keeps kVersionEntries' order; the dBASE II entry is dropped only when withDbase2 is false.
std::vector<VersionEntry> VersionEntries(bool withDbase2) {
  std::vector<VersionEntry> entries;
  for (const VersionEntry& e : kVersionEntries)
    if (withDbase2 || e.message != kDbase2EntryMessage) entries.push_back(e);
  return entries;
}

const VersionEntry* EntryForText(const std::string& chosen, const std::vector<std::string>& texts) {
  // texts[i] is taken as the text of kVersionEntries[i], so a texts vector shorter than the table
  // leaves its later entries unmatchable.
  for (int message : kMatchOrder) {
    for (size_t i = 0; i < kVersionEntries.size() && i < texts.size(); ++i)
      if (kVersionEntries[i].message == message && texts[i] == chosen) return EntryByMessage(message);
  }
  return nullptr;
}

int InitialVersionMessage(int kind, uint8_t version, TableDialect dialect) {
  const bool memo = version & kVersionMemoBit;
  // Dialect is tested before kind, so Visual FoxPro and dBASE 7 ignore the kind; the rest pick by
  // kind and memo bit, and an unknown kind gives 0.
  if (dialect == TableDialect::kVisualFoxPro) return 470;
  if (dialect == TableDialect::kDbase7) return memo ? 472 : 471;
  switch (kind) {
    case kKindDbase2: return 414;
    case kKindTwoByteEnd: return memo ? 357 : 415;
    case kKindDbase4: return version == kVersionDbase4Memo ? 359 : 417;
    case kKindPlain: return memo ? 363 : 362;
    case kKindFoxPro: return version == kVersionFoxProMemo ? 360 : 418;
    default: return 0;
  }
}

void ApplyVersionEntry(Program& p, const VersionEntry& entry) {
  p.file.workingHeader.version = entry.version;
  p.file.fileKind = entry.kind;
  p.file.limits = LimitsFor(p.OptionFlags, entry.version);
  if (entry.kind == kKindDbase2) p.file.workingHeader.headerLength = kDbase2HeaderLength;
  // The layout is reset only when the dialect changes, so applying an entry of the same dialect
  // keeps headerImage.
  if (p.file.layout.dialect != entry.dialect) {
    // Another layout: nothing of the bytes read in the old one is kept.
    p.file.layout = LayoutForDialect(entry.dialect);
    p.file.headerImage.clear();
    p.file.fields.dialect = entry.dialect;
    ++p.file.fieldGeneration;
  }
  // Classic entries keep the limits from LimitsFor; other dialects recompute them from the new
  // layout.
  if (entry.dialect != TableDialect::kClassic) p.file.limits = LimitsForLayout(p.file.layout, p.OptionFlags, entry.version);
  p.SetState(HeaderDirty);
}

uint16_t ConstructedHeaderLength(int kind, int fields, TableDialect dialect) {
  switch (dialect) {
    case TableDialect::kVisualFoxPro: return static_cast<uint16_t>(32 * fields + 32 + 1 + kBacklinkSize);
    case TableDialect::kDbase7: return static_cast<uint16_t>(kDbase7DescriptorSize * fields + kDbase7HeaderSize + 1);
    case TableDialect::kClassic:
    case TableDialect::kDbase4Family: break;
  }
  // Five fields give 32*5+32+2 = 194 for kKindTwoByteEnd, else 193.
  return static_cast<uint16_t>(32 * fields + 32 + (kind == kKindTwoByteEnd ? 2 : 1));
}

TableLayout LayoutForDialect(TableDialect dialect) {
  TableLayout layout;
  layout.dialect = dialect;
  // Only the classic layout starts unscanned; of the four dialects, only dBASE 7 sets descriptor
  // start and size.
  layout.scanned = dialect != TableDialect::kClassic;
  if (dialect == TableDialect::kDbase7) {
    layout.descriptorStart = kDbase7HeaderSize;
    layout.descriptorSize = kDbase7DescriptorSize;
  }
  return layout;
}

}  // namespace vornhelm
