/*
 * Compiles a field table and option word into byte-class tables for character, numeric,
 * decimal-point, digit and logical bytes, plus four arrays with one entry per record position that
 * describe a quick legal range. QuickRecordPass tests a whole record against those arrays 16 bytes
 * at a time, then checks the few positions the ranges cannot express through the full tables.
 * WalkFields is the exact test: it walks each field through its table and can read a field whole
 * to accept text or numbers that byte classes alone reject. RecordRulesCache keeps one compiled
 * set per RuleSet and recompiles it when any of its keys change.
 */
#include "diagnosis/record_rules.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "diagnosis/field_value.h"
#include "diagnosis/record_rules_binary.h"
#include "dos/dos_path.h"
#include "program/flags.h"
#include "program/table_header.h"

namespace vornhelm {

namespace {

// The deletion-flag bytes the quick pass accepts at position 0, together with 0x1A.
constexpr uint8_t kDeleteActive = ' ';
constexpr uint8_t kDeleteMarked = '*';

struct Range {
  uint8_t from, to;
};
// Inclusive byte ranges that each language option makes legal in character fields.
const std::initializer_list<Range> kFrenchData = {{0x80, 0x85}, {0x87, 0x8C}, {0x8E, 0x8E},
                                                  {0x90, 0x95}, {0x99, 0x9A}, {0xA8, 0xA8}};
const std::initializer_list<Range> kGermanData = {{0x81, 0x81}, {0x84, 0x84}, {0x8E, 0x8E}, {0x94, 0x94},
                                                  {0x99, 0x9A}, {0xE1, 0xE1}};
const std::initializer_list<Range> kSpanishData = {{0x82, 0x82}, {0xA0, 0xA8}, {0xAD, 0xAF}};
const std::initializer_list<Range> kPortugueseData = {{0x80, 0x9A}, {0x9D, 0x9D}, {0x9F, 0xA3},
                                                      {0xA6, 0xA7}, {0xA9, 0xA9}};

bool IsDigit(int b) { return b >= '0' && b <= '9'; }

// A table marking every byte `bad` except those `legal` accepts.
template <class Legal>
ClassTable MakeTable(uint8_t bad, Legal legal) {
  ClassTable table{};
  // Each of the 256 values gets a class from `legal`; none keeps the zero from the initialiser.
  for (int b = 0; b < 256; ++b) table[b] = legal(b) ? kByteLegal : bad;
  return table;
}

void Allow(ClassTable& table, std::initializer_list<Range> ranges) {
  // The counter is an int, so a range ending at 0xFF ends its loop.
  for (const Range& r : ranges)
    for (int b = r.from; b <= r.to; ++b) table[b] = kByteLegal;
}

// The upper end of the plain byte range, which caps both the character table and the quick range.
uint8_t PlainLimit(uint32_t options) { return (options & kOptIVersion) ? 0x7A : 0x7F; }

bool IsDbaseLock(const FieldDescriptor& d) {
  std::string name = d.Name();
  // Names longer than ten characters still match on their first ten.
  if (name.size() > 10) name.resize(10);
  return EqualsNoCase(name, "_DBASELOCK");
}

// The character table of a rule set, and the quick range that is a subset of it.
ClassTable CharacterTable(uint32_t options, RuleSet set, const TextRules& text, Range& quick) {
  const uint8_t limit = PlainLimit(options);
  quick = {0x20, limit};
  // Text modes other than classic build their own table: printable ASCII plus tab, LF and CR, NUL
  // as a class of its own, and each high byte legal only when the text rules list it as a letter,
  // else high text, which TextPasses may still accept as UTF-8.
  if (text.mode != TextMode::kClassic) {
    // Tabs and line breaks are text too (a multi-line address).
    ClassTable table = MakeTable(
        kByteCharData, [](int b) { return (b >= 0x20 && b <= 0x7F) || b == '\t' || b == '\n' || b == '\r'; });
    table[0] = kByteNul;
    bool allLetters = true;
    for (int b = 0x80; b <= 0xFF; ++b) {
      table[b] = text.letters[b - 0x80] ? kByteLegal : kByteHighText;
      allLetters &= text.letters[b - 0x80];
    }
    // The quick range widens to 0xFF only when all 128 high bytes are letters; otherwise any high
    // byte falls to the table walk.
    if (allLetters) quick = {0x20, 0xFF};
    return table;
  }
  // Every byte but NUL is legal under kOptAllCharacters, except in the slice set.
  if (set != RuleSet::kSlice && (options & kOptAllCharacters)) {
    quick = {0x01, 0xFF};
    return MakeTable(kByteCharData, [](int b) { return b != 0; });
  }
  ClassTable table = MakeTable(kByteCharData, [limit](int b) { return b >= 0x20 && b <= limit; });
  // The slice set keeps the plain range only: no language or graphics bytes.
  if (set == RuleSet::kSlice) return table;
  if (options & kOptFrench) Allow(table, kFrenchData);
  if (options & kOptGerman) Allow(table, kGermanData);
  if (options & kOptSpanish) Allow(table, kSpanishData);
  if (options & kOptPortuguese) Allow(table, kPortugueseData);
  // Graphics widen the table only under the full set, or when no language option is set.
  const bool graphicsCount = set == RuleSet::kFull || !(options & kOptLanguages);
  if ((options & kOptAllGraphics) && graphicsCount) {
    Allow(table, {{0x20, 0xFF}});
    quick = {0x20, 0xFF};
  }
  return table;
}

// The options that choose a fixed character set keep the classic rules.
constexpr uint32_t kCharacterSetOptions =
    kOptLanguages | kOptAllCharacters | kOptAllGraphics | kOptIVersion | kOptTroGraphics;

// Indexes of the tables every compiled rule set holds.
enum TableIndex { kCharacter, kNumeric, kPoint, kDigits, kLogical, kTableCount };

struct QuickByte {
  uint8_t low, span, extra1, extra2;
};

// Example: {'0','9'} gives low 0x30 and span 9.
QuickByte QuickFor(Range range, uint8_t extra1, uint8_t extra2) {
  return {range.from, static_cast<uint8_t>(range.to - range.from), extra1, extra2};
}

}  // namespace

const ClassTable& CharacterClasses(const RecordRules& rules) { return rules.tables[kCharacter]; }

RecordRules CompileRecordRules(const FieldTable& table, int fieldCount, uint32_t recordLength,
                               uint32_t options, RuleSet set, const TextRules& text) {
  RecordRules rules;
  rules.set = set;
  // Text rules are kept only for the full and valid sets and when no option fixes a character set;
  // otherwise rules.text keeps its default value.
  if (set != RuleSet::kSlice && !(options & kCharacterSetOptions)) rules.text = text;
  rules.recordLength = recordLength;
  rules.tables.resize(kTableCount);
  Range charQuick{};
  rules.tables[kCharacter] = CharacterTable(options, set, rules.text, charQuick);
  rules.tables[kNumeric] =
      MakeTable(kByteFieldData, [](int b) { return IsDigit(b) || b == ' ' || b == '-'; });
  // Only the slice set, and only under kOptAsterisk, lets '*' stand at the decimal point.
  const bool starAtPoint = set == RuleSet::kSlice && (options & kOptAsterisk);
  rules.tables[kPoint] = MakeTable(
      kByteDecimalPoint, [starAtPoint](int b) { return b == '.' || b == ' ' || (starAtPoint && b == '*'); });
  rules.tables[kDigits] = MakeTable(kByteFieldData, [](int b) { return IsDigit(b) || b == ' '; });
  rules.tables[kLogical] = MakeTable(kByteFieldData, [](int b) {
    return std::string_view("TFYNtfyn ?").find(static_cast<char>(b)) != std::string_view::npos;
  });

  // Every position starts open (low 0, span 0xFF passes any byte), so positions that no tested
  // field covers never fail the quick pass.
  rules.low.assign(recordLength, 0);
  rules.span.assign(recordLength, 0xFF);
  rules.extra1.assign(recordLength, 0);
  rules.extra2.assign(recordLength, 0);
  // Positions at or past the record's end are dropped, since the arrays hold recordLength entries;
  // a later write to a position replaces the earlier one.
  auto setQuick = [&](uint32_t at, QuickByte q) {
    if (at >= recordLength) return;
    rules.low[at] = q.low;
    rules.span[at] = q.span;
    rules.extra1[at] = q.extra1;
    rules.extra2[at] = q.extra2;
  };
  // Position 0 is the deletion flag: a space passes by range, and '*' and 0x1A pass as the two
  // extras.
  setQuick(0, QuickFor({kDeleteActive, kDeleteActive}, kDeleteMarked, 0x1A));
  rules.quickUsable = true;

  const bool clipper = options & kOptClipper;
  uint32_t offset = 1;
  // Slots are 1-based and capped at the table size even when fieldCount is larger; a missing
  // descriptor is skipped and adds no width to the offset.
  for (int i = 1; i <= fieldCount && i < static_cast<int>(kFieldTableSize); ++i) {
    const FieldDescriptor* d = table[static_cast<size_t>(i)];
    if (!d) continue;
    FieldRule rule;
    rule.offset = offset;
    rule.width = d->Width(clipper);
    rule.type = d->Type();
    rule.decimals = d->Decimals();
    offset += rule.width;
    // Binary fields of today's dialects hold any byte: no table tests them.
    if (IsBinaryField(table.dialect, *d)) {
    } else switch (d->Type()) {
      case 'C': {
        const bool untested = set != RuleSet::kSlice &&
                              ((options & kOptTroGraphics) || ((options & kOptDbase4) && IsDbaseLock(*d)));
        if (!untested) rule.body = kCharacter;
        rule.readWhole = rules.text.mode != TextMode::kClassic;
        break;
      }
      case 'N':
      case 'F':
        rule.body = kNumeric;
        // Example: width 8 with 2 decimals gives pointIndex 5, so indices 6 and 7 hold the
        // decimals.
        if (d->Decimals() != 0 && d->Decimals() < d->WidthByte()) {
          rule.point = kPoint;
          rule.pointIndex = rule.width - d->Decimals() - 1u;
        }
        rule.asteriskWhole = set == RuleSet::kFull && (options & kOptAsterisk);
        rule.readWhole = set != RuleSet::kSlice;
        break;
      case 'D':
      case 'M':
      case 'G':
        rule.body = kDigits;
        rule.readWhole = set != RuleSet::kSlice;
        break;
      case 'L':
        rule.body = kLogical;
        // A logical field is judged by its first byte alone, through exactPositions rather than
        // the quick arrays, because its legal bytes form no single range.
        rule.firstByteOnly = true;
        break;
      default: rule.corrupt = true; break;
    }
    rules.fields.push_back(rule);

    // The quick pass cannot decide unknown types, logical sets or fields
    // that run past the record.
    if (rule.corrupt || (rule.body != kNoTable && rule.offset + rule.width > recordLength))
      rules.quickUsable = false;
    if (rule.body == kNoTable) continue;
    if (rule.firstByteOnly) {
      // The byte is checked only when it lies inside the record.
      if (rule.width > 0 && rule.offset < recordLength)
        rules.exactPositions.emplace_back(rule.offset, rule.body);
      continue;
    }
    for (uint32_t k = 0; k < rule.width; ++k) {
      QuickByte q{};
      // Character positions pass by range only, since both extras repeat its low end.
      if (rule.body == kCharacter) q = QuickFor(charQuick, charQuick.from, charQuick.from);
      else if (rule.body == kDigits) q = QuickFor({'0', '9'}, ' ', ' ');
      else if (rule.point && k == rule.pointIndex) q = QuickFor({'.', '.'}, ' ', ' ');
      else q = QuickFor({'0', '9'}, ' ', '-');
      setQuick(rule.offset + k, q);
    }
  }
  // Under endMarkOverLastByte the last position also accepts the end mark, matching the check
  // WalkFields makes.
  if (rules.text.endMarkOverLastByte && recordLength > 0) rules.extra2[recordLength - 1] = kEofMark;
  return rules;
}

namespace {

// Sixteen bytes at a time, written out so that the pass is vector code at any
// optimisation level (the compiler leaves the plain loop scalar at -O2).
using Lanes = uint8_t __attribute__((vector_size(16)));
constexpr uint32_t kLanes = sizeof(Lanes);

Lanes LoadLanes(const uint8_t* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Nonzero lanes for the illegal bytes among record[at .. at + 15].
Lanes IllegalLanes(const RecordRules& rules, const uint8_t* record, uint32_t at) {
  const Lanes b = LoadLanes(record + at);
  // Unsigned wraparound turns the range test into a single compare: a byte below `low` wraps to a
  // large value. Example: low '0', span 9 and a space give 0x20 - 0x30 = 0xF0, which is above 9,
  // so the lane is outside.
  const Lanes outside = (Lanes)(static_cast<Lanes>(b - LoadLanes(&rules.low[at])) > LoadLanes(&rules.span[at]));
  // A lane stays nonzero only when its byte is outside the range and equals neither extra.
  return outside & (Lanes)(b != LoadLanes(&rules.extra1[at])) & (Lanes)(b != LoadLanes(&rules.extra2[at]));
}

// Reads the 16 lanes as two 64-bit halves, so one OR tests all of them.
bool AnyLane(Lanes v) {
  uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

bool QuickRecordPass(const RecordRules& rules, const uint8_t* record) {
  const uint32_t n = rules.recordLength;
  // Each vector load reads 16 bytes of the record and of each quick array, which hold recordLength
  // bytes, so shorter records take the scalar loop, which makes the same test byte by byte.
  if (n >= kLanes) {
    Lanes bad{};
    uint32_t i = 0;
    for (; i + kLanes <= n; i += kLanes) bad |= IllegalLanes(rules, record, i);
    // The tail as one more group ending at the last byte; testing a byte twice is harmless.
    if (i < n) bad |= IllegalLanes(rules, record, n - kLanes);
    if (AnyLane(bad)) return false;
  } else {
    uint8_t bad = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t b = record[i];
      const uint8_t outside = static_cast<uint8_t>(b - rules.low[i]) > rules.span[i];
      bad |= outside & (b != rules.extra1[i]) & (b != rules.extra2[i]);
    }
    if (bad) return false;
  }
  // Positions the quick arrays leave open are then checked through their full class tables.
  for (const auto& [at, table] : rules.exactPositions)
    if (rules.tables[table][record[at]] != kByteLegal) return false;
  return true;
}

namespace {

// Text that passes as a whole: NULs only as padding at the end, and bytes
// above 0x7F only as valid UTF-8 (the table's own letters pass byte by byte).
bool TextPasses(std::span<const uint8_t> field, uint8_t classes, uint32_t& oddities) {
  // Any class besides high text and NUL fails the field at once.
  if (classes & ~(kByteHighText | kByteNul)) return false;
  size_t end = field.size();
  if (classes & kByteNul) {
    while (end > 0 && field[end - 1] == 0) --end;
    for (size_t k = 0; k < end; ++k)
      if (field[k] == 0) return false;
    if (end < field.size()) oddities |= kOddNulPadded;
  }
  // UTF-8 is checked only over the part before the padding.
  return !(classes & kByteHighText) || IsValidUtf8(field.first(end));
}

bool IsWriterNumberForm(const TextRules& text, const FieldRule& f, std::span<const uint8_t> field) {
  for (const TextRules::NumberForm& form : text.numberForms)
    if (form.offset == f.offset && std::equal(field.begin(), field.end(), form.bytes.begin(), form.bytes.end()))
      return true;
  return false;
}

}  // namespace

WalkResult WalkFields(const RecordRules& rules, std::span<const uint8_t> bytes, uint32_t baseOffset,
                      uint32_t from, uint32_t to, bool stopAtFirst, bool readWhole) {
  WalkResult result;
  const uint32_t length = rules.recordLength;
  // Bytes past the record (or past what the caller holds) count as 0x00.
  auto byteAt = [&](uint32_t offset) -> uint8_t {
    if (offset >= length || offset < baseOffset || offset - baseOffset >= bytes.size()) return 0;
    return bytes[offset - baseOffset];
  };
  for (const FieldRule& f : rules.fields) {
    // Field offsets are 0-based and `from`/`to` are 1-based, so the field after the flag (offset
    // 1) begins at position 2.
    const uint32_t first = f.offset + 1;
    // Offsets only grow along `fields`, so no later field can start within the range.
    if (first > to) break;
    // A field of unknown type ends the walk once it starts at or before `to`, even when it ends
    // before `from`.
    if (f.corrupt) {
      result.corrupt = &f;
      return result;
    }
    if (f.body == kNoTable || f.width == 0) continue;
    const uint32_t last = first + f.width - 1;
    if (last < from) continue;
    // Example: a field at positions 5..8 with from 7 and to 20 gives k0 2 and k1 3.
    const uint32_t k0 = from > first ? from - first : 0;
    uint32_t k1 = std::min(f.width - 1, to - first);
    if (f.firstByteOnly) k1 = 0;
    // A field read whole must lie whole in the range and in what the caller
    // holds. Text that the record's end cuts short is read as far as it goes,
    // as readers do when the record is shorter than its fields.
    const uint32_t held = f.offset < length ? std::min(f.width, length - f.offset) : 0;
    const bool whole = readWhole && f.readWhole && k0 == 0 && k1 == f.width - 1 && f.offset >= baseOffset &&
                       (held == f.width || f.body == kCharacter) && f.offset - baseOffset + held <= bytes.size();
    // A numeric field that starts with '*' under asteriskWhole must hold '*' in every byte; any
    // other byte counts as field data.
    const bool stars = f.asteriskWhole && byteAt(f.offset) == '*';
    uint8_t classes = 0;
    uint32_t firstBad = 0;
    for (uint32_t k = k0; k <= k1; ++k) {
      const uint8_t b = byteAt(f.offset + k);
      uint8_t c;
      if (stars) c = b == '*' ? kByteLegal : kByteFieldData;
      else if (f.point != kNoTable && k == f.pointIndex) c = rules.tables[f.point][b];
      else if (b == kEofMark && rules.text.endMarkOverLastByte && f.offset + k == length - 1) c = kByteLegal;
      else c = rules.tables[f.body][b];
      if (c == kByteLegal) continue;
      classes |= c;
      if (firstBad == 0) firstBad = first + k;
      // A field read whole needs every illegal class it holds, so the scan goes on past the first
      // bad byte.
      if (stopAtFirst && !whole) break;
    }
    if (classes == 0) continue;
    // A field read whole can still pass as readable text or as a number a reader parses, leaving
    // only an oddity bit behind.
    if (whole) {
      const std::span<const uint8_t> field = bytes.subspan(f.offset - baseOffset, held);
      if (f.body == kCharacter) {
        if (TextPasses(field, classes, result.oddities)) continue;
      } else {
        const FieldReading reading = ReadField(f.type, f.decimals, field);
        if (reading.Readable()) {
          result.oddities |= reading.oddities;
          continue;
        }
        if (IsWriterNumberForm(rules.text, f, field)) {
          result.oddities |= kOddWriterForm;
          continue;
        }
        // The field still fails, but the result notes when it holds number text only.
        result.unparsedNumberText |= IsNumberText(field);
      }
    }
    // Classes add up over all failing fields; firstBad keeps the earliest position.
    result.classes |= classes;
    if (result.firstBad == 0) result.firstBad = firstBad;
    if (stopAtFirst) return result;
  }
  return result;
}

const RecordRules& RecordRulesCache::Get(const FieldTable& table, int fieldCount, uint32_t recordLength,
                                         uint32_t optionFlags, uint32_t generation, RuleSet set,
                                         const TextRules& text, uint32_t textGeneration) {
  // One entry per RuleSet. The field table itself is never compared: only the counts, the options
  // and the two generation numbers decide a rebuild.
  Entry& e = entries_[static_cast<size_t>(set)];
  if (!e.built || e.fieldCount != fieldCount || e.recordLength != recordLength ||
      e.optionFlags != optionFlags || e.generation != generation || e.textGeneration != textGeneration) {
    e.rules = CompileRecordRules(table, fieldCount, recordLength, optionFlags, set, text);
    e.textGeneration = textGeneration;
    e.built = true;
    e.fieldCount = fieldCount;
    e.recordLength = recordLength;
    e.optionFlags = optionFlags;
    e.generation = generation;
  }
  return e.rules;
}

}  // namespace vornhelm
