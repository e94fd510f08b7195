#include "diagnosis/table_text.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "diagnosis/code_page.h"
#include "diagnosis/field_value.h"
#include "dos/dos_path.h"
#include "dbf/each_record.h"
#include "dbf/data_file_access.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr size_t kLanguageDriverIndex = 29 - 12;  // header byte 29 within the reserved bytes
constexpr size_t kCpgTextMax = 64;

// The code page a .cpg file beside the table names, or 0.
int CpgCodePage(Program& p) {
  const std::string name = p.shell.inputFileName;
  const size_t dot = name.find_last_of('.');
  if (name.empty() || dot == std::string::npos) return 0;
  DosHandle h = 0;
  if (p.dos.Open(p.shell.workingDirectory + name.substr(0, dot) + ".CPG", OpenMode::kRead, h) != kDosOk) return 0;
  std::vector<uint8_t> text(kCpgTextMax);
  uint32_t got = 0;
  const int read = p.dos.Read(h, text, got);
  (void)p.dos.Close(h);  // only read
  if (read != kDosOk) return 0;
  return CodePageOfCpgText(std::string(text.begin(), text.begin() + got));
}

void Resolve(Program& p) {
  TextState& t = p.diagnosis.text;
  t.resolved = true;
  t.resolvedFor = p.file.fieldGeneration;
  t.profiled = false;
  t.inferred = false;
  t.rules = {};
  ++t.generation;
  p.diagnosis.valueOddities = 0;
  t.codePage = t.userCodePage;
  t.source = static_cast<uint8_t>(CodePageSource::kSwitch);
  if (t.codePage == 0) {
    t.codePage = CodePageOfLanguageDriver(p.file.workingHeader.reserved[kLanguageDriverIndex]);
    t.source = static_cast<uint8_t>(CodePageSource::kLanguageDriver);
  }
  if (t.codePage == 0) {
    t.codePage = CpgCodePage(p);
    t.source = static_cast<uint8_t>(CodePageSource::kCpgFile);
  }
  if (t.codePage == 0) {
    t.inferred = true;
    t.source = static_cast<uint8_t>(CodePageSource::kText);
    t.rules.mode = TextMode::kInferred;
    return;
  }
  t.rules.mode = TextMode::kDeclared;
  t.rules.letters = CodePageLetters(t.codePage);
}

// Counts, per numeric field, the values no reader parses by their bytes, so
// that a form the writer used in most records is told from damage, which
// does not repeat itself byte for byte down a column.
struct NumberForms {
  static constexpr size_t kFormsKept = 16;  // per field; damage makes many, a writer one
  static constexpr uint32_t kLeastRecords = 3;
  struct Field {
    const FieldRule* rule;
    std::map<std::vector<uint8_t>, uint32_t> seen;
  };
  std::vector<Field> fields;

  void Count(std::span<const uint8_t> record) {
    for (Field& f : fields) {
      const std::span<const uint8_t> value = record.subspan(f.rule->offset, f.rule->width);
      if (ReadField(f.rule->type, f.rule->decimals, value).Readable() || !IsNumberText(value)) continue;
      auto at = f.seen.find(std::vector<uint8_t>(value.begin(), value.end()));
      if (at != f.seen.end()) ++at->second;
      else if (f.seen.size() < kFormsKept) f.seen.emplace(std::vector<uint8_t>(value.begin(), value.end()), 1);
    }
  }

  std::vector<TextRules::NumberForm> Recurring(uint32_t records) const {
    std::vector<TextRules::NumberForm> out;
    for (const Field& f : fields)
      for (const auto& [bytes, count] : f.seen)
        if (count >= kLeastRecords && uint64_t{count} * 2 >= records) out.push_back({f.rule->offset, bytes});
    return out;
  }
};

// Some writers put the end-of-file mark over the last byte of the last
// record instead of after it: the file ends right at the count, and the mark
// stands where a text field at the record's end had its padding.
bool EndMarkOverPadding(const Program& p, const std::vector<const FieldRule*>& text, std::array<uint8_t, 2> tail) {
  const DbfHeader& h = p.file.workingHeader;
  if (h.recordCount == 0 || text.empty() || tail[1] != kEofMark || tail[0] != ' ') return false;
  const FieldRule& last = *text.back();
  return last.width >= tail.size() && last.offset + last.width == h.recordLength &&
         uint64_t{p.file.fileSize} == h.headerLength + uint64_t{h.recordCount} * h.recordLength;
}

}  // namespace

const TextRules& TableTextRules(Program& p) {
  TextState& t = p.diagnosis.text;
  if (!t.resolved || t.resolvedFor != p.file.fieldGeneration) Resolve(p);
  return t.rules;
}

void ProfileTableText(Program& p) {
  TextState& t = p.diagnosis.text;
  if (t.profiled || t.rules.mode == TextMode::kClassic) return;
  t.profiled = true;
  const DbfHeader& h = p.file.workingHeader;
  const TextRules& textRules = TableTextRules(p);
  const RecordRules& rules = p.rules.Get(p.file.fields, p.file.fieldCount, h.recordLength, RecordTestOptions(p),
                                         p.file.fieldGeneration, RuleSet::kFull, textRules, t.generation);
  std::vector<const FieldRule*> text;
  NumberForms forms;
  for (const FieldRule& f : rules.fields) {
    if (f.body == kNoTable || f.offset + f.width > h.recordLength) continue;
    if (f.type == 'C') text.push_back(&f);
    if ((f.type == 'N' || f.type == 'F') && f.readWhole) forms.fields.push_back({&f, {}});
  }
  if (h.recordLength == 0) return;

  const DosHandle handle = p.file.workHandle;
  uint32_t saved = 0, at = 0;
  if (p.dos.Seek(handle, 0, SeekFrom::kCurrent, saved) != kDosOk) return;
  std::vector<uint32_t> users(128, 0);
  uint32_t records = 0, withHigh = 0, spaceFlags = 0, nulFlagsWithData = 0;
  std::array<uint8_t, 2> tail{};
  ForEachRecord(p, LastRecord::kWholeOnly, [&](uint32_t, std::span<const uint8_t> record) {
    ++records;
    if (record.size() >= tail.size()) std::copy(record.end() - tail.size(), record.end(), tail.begin());
    spaceFlags += record[0] == ' ';
    nulFlagsWithData += record[0] == 0 && HoldsData(record.data(), h.recordLength);
    std::array<bool, 128> seen{};
    bool any = false;
    for (const FieldRule* f : text) {
      // A quick look for any such byte first: most fields hold none.
      uint8_t high = 0;
      for (uint32_t k = 0; k < f->width; ++k) high |= record[f->offset + k];
      if (high < 0x80) continue;
      for (uint32_t k = 0; k < f->width; ++k) {
        const uint8_t b = record[f->offset + k];
        if (b >= 0x80) seen[b - 0x80] = any = true;
      }
    }
    // Most records hold no such byte: nothing to add for them.
    if (any)
      for (size_t b = 0; b < seen.size(); ++b) users[b] += seen[b];
    withHigh += any;
    forms.Count(record);
    return true;
  });
  if (p.dos.Seek(handle, saved, SeekFrom::kStart, at) != kDosOk) {
    // The counts stand; the next read of the file positions itself.
  }
  const bool writesHighBytes = uint64_t{withHigh} * 10 >= records;
  // A declared page keeps its letters; the table's own use adds to them.
  for (size_t b = 0; b < users.size(); ++b)
    t.rules.letters[b] = t.rules.letters[b] || users[b] >= 2 || (users[b] > 0 && writesHighBytes);
  t.rules.nulLiveFlags = spaceFlags == 0 && nulFlagsWithData > 0;
  if (t.rules.nulLiveFlags) p.diagnosis.valueOddities |= kOddNulFlags;
  t.rules.endMarkOverLastByte = records == h.recordCount && EndMarkOverPadding(p, text, tail);
  if (t.rules.endMarkOverLastByte) p.diagnosis.valueOddities |= kOddEndMarkInRecord;
  t.rules.numberForms = forms.Recurring(records);
  ++t.generation;
}

bool HoldsData(const uint8_t* record, uint32_t length) {
  return std::any_of(record + 1, record + length, [](uint8_t b) { return b != 0; });
}

}  // namespace vornhelm
