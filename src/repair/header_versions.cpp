#include "repair/header_versions.h"

#include "dbf/data_file_access.h"
#include "dbf/dialect.h"
#include "program/program.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

// The order in which a chosen text is matched against the entries.
constexpr std::array<int, 11> kMatchOrder{
    msg::kVersionDbase2, msg::kVersionDbase3, msg::kVersionDbase3Memo, msg::kVersionClipper,
    msg::kVersionClipperMemo, msg::kVersionDbase3Plus, msg::kVersionDbase3PlusMemo,
    msg::kVersionDbase4, msg::kVersionDbase4Memo, msg::kVersionFoxPro, msg::kVersionFoxProMemo};

}  // namespace

const VersionEntry* EntryByMessage(int message) {
  for (const VersionEntry& e : kVersionEntries)
    if (e.message == message) return &e;
  return nullptr;
}

std::vector<VersionEntry> VersionEntries(bool withDbase2) {
  std::vector<VersionEntry> entries;
  for (const VersionEntry& e : kVersionEntries)
    if (withDbase2 || e.message != kDbase2EntryMessage) entries.push_back(e);
  return entries;
}

const VersionEntry* EntryForText(const std::string& chosen, const std::vector<std::string>& texts) {
  for (int message : kMatchOrder) {
    for (size_t i = 0; i < kVersionEntries.size() && i < texts.size(); ++i)
      if (kVersionEntries[i].message == message && texts[i] == chosen) return EntryByMessage(message);
  }
  return nullptr;
}

int InitialVersionMessage(int kind, uint8_t version) {
  const bool memo = version & kVersionMemoBit;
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
  p.SetState(HeaderDirty);
}

uint16_t ConstructedHeaderLength(int kind, int fields) {
  return static_cast<uint16_t>(32 * fields + 32 + (kind == kKindTwoByteEnd ? 2 : 1));
}

}  // namespace vornhelm
