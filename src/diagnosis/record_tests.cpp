/*
 * Runs the record tests of a table against its compiled rules. Each test fetches the rules for its
 * rule set, judges the deletion flag, lets QuickRecordPass clear plain records, and walks the
 * fields only when that pass fails or cannot be used. WalkRecord profiles the table's text once
 * and walks again when bytes in doubt might be the table's own letters, number forms or end mark.
 * CheckRecord and CheckRecordSlice keep their damage bits in p.DamageFlags, while CheckRecordBytes
 * only returns its bits. A corrupt walk clears HeaderValid, after which CheckRecord and
 * IsRecordValid return 0 at once but FindBadBytePosition still tests.
 */
#include "diagnosis/record_tests.h"

#include <limits>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/table_text.h"

namespace vornhelm {

namespace {

// Cleared before each test so one record's bits do not carry into the next; EofInRecords is not
// among them, so CheckRecord leaves it set across records while CheckRecordSlice clears it too.
constexpr uint32_t kRecordBits = DeletedSeen | BadFieldData | BadCharData | BadDeleteFlag | BadDecimalPoint;
// Passed as the walk's end position, so the walk runs to the record length.
constexpr uint32_t kWholeRecord = std::numeric_limits<uint32_t>::max();

const RecordRules& Rules(Program& p, RuleSet set) {
  const DataFile& f = p.file;
  const TextRules& text = TableTextRules(p);  // first: it may find the rules anew
  return p.rules.Get(f.fields, f.fieldCount, f.workingHeader.recordLength, RecordTestOptions(p),
                     f.fieldGeneration, set, text, p.diagnosis.text.generation);
}

// Walks the whole record. Bytes above 0x7F that may be the letters of a table
// that names no code page, numbers in a form of the writer's, or an end mark
// over the record's last byte send the walk round once more, after the
// table's records were profiled.
WalkResult WalkRecord(Program& p, RuleSet set, const uint8_t* record, bool stopAtFirst) {
  const RecordRules* rules = &Rules(p, set);
  WalkResult walk = WalkFields(*rules, {record, rules->recordLength}, 0, 1, kWholeRecord, stopAtFirst);
  // Example: a record whose last byte is 0x1A and that has any bad class may be a writer's end
  // mark laid over its padding.
  const bool endMarkLast = rules->recordLength > 0 && record[rules->recordLength - 1] == kEofMark;
  const bool profileMayPass = walk.classes & kByteHighText || walk.unparsedNumberText || (walk.classes && endMarkLast);
  if (profileMayPass && !p.diagnosis.text.profiled) {
    ProfileTableText(p);
    // Profiling may rebuild the rules, so the reference is fetched again before the second walk.
    rules = &Rules(p, set);
    walk = WalkFields(*rules, {record, rules->recordLength}, 0, 1, kWholeRecord, stopAtFirst);
  }
  // Oddities accumulate over every record walked, not per record.
  p.diagnosis.valueOddities |= walk.oddities;
  return walk;
}

uint32_t DamageOf(uint32_t classes) {
  uint32_t damage = 0;
  if (classes & kByteFieldData) damage |= BadFieldData;
  if (classes & (kByteCharData | kByteHighText | kByteNul)) damage |= BadCharData;
  if (classes & kByteDecimalPoint) damage |= BadDecimalPoint;
  return damage;
}

// 0x1A counts as legal here; CheckRecord notes it as EofInRecords rather than damage.
bool DeleteFlagLegal(uint8_t flag) { return flag == ' ' || flag == '*' || flag == kEofMark; }

// 0x00 marks a live record where the table's writer uses it so; whether it
// does is learnt from the whole table once, at the first such flag. A record
// of nothing but 0x00 stays damage: that is what a lost block reads as.
bool NulLiveFlag(Program& p, const uint8_t* record) {
  if (record[0] != 0) return false;
  if (!p.diagnosis.text.profiled) ProfileTableText(p);
  return Rules(p, RuleSet::kFull).text.nulLiveFlags && HoldsData(record, p.file.workingHeader.recordLength);
}

bool FlagLegal(Program& p, const uint8_t* record) { return DeleteFlagLegal(record[0]) || NulLiveFlag(p, record); }

void HeaderCorrupt(Program& p, const char* text) {
  p.ui.MessageBox(text);
  p.ClearState(HeaderValid);
}

}  // namespace

const RecordRules& CheckRecordRules(Program& p) { return Rules(p, RuleSet::kFull); }
const RecordRules& RecordTestRules(Program& p, RuleSet set) { return Rules(p, set); }

uint32_t CheckRecord(Program& p, const uint8_t* record) {
  p.DamageFlags &= ~kRecordBits;
  if (!p.State(HeaderValid)) return 0;
  const RecordRules& rules = Rules(p, RuleSet::kFull);
  if (rules.recordLength > 0) {
    const uint8_t flag = record[0];
    if (flag == '*') p.DamageFlags |= DeletedSeen;
    else if (flag == kEofMark) p.DamageFlags |= EofInRecords;
    else if (flag != ' ' && !NulLiveFlag(p, record)) p.DamageFlags |= BadDeleteFlag;
  }
  // A quick pass returns only what the flag test found.
  if (rules.quickUsable && QuickRecordPass(rules, record)) return p.DamageFlags & RecordDamageMask;
  const WalkResult walk = WalkRecord(p, RuleSet::kFull, record, false);
  p.DamageFlags |= DamageOf(walk.classes);
  if (walk.corrupt) {
    HeaderCorrupt(p, "ERROR: Header is corrupt.");
    p.DamageFlags |= BadFieldType;
    // Returned unmasked, so BadFieldType reaches the caller alongside the record bits.
    return p.DamageFlags;
  }
  return p.DamageFlags & RecordDamageMask;
}

uint32_t CheckRecordBytes(Program& p, const uint8_t* record) {
  if (!p.State(HeaderValid)) return 0;
  const RecordRules& rules = Rules(p, RuleSet::kFull);
  // No WalkRecord and no profiling here: DamageFlags and valueOddities stay untouched.
  uint32_t damage = rules.recordLength > 0 && !FlagLegal(p, record) ? BadDeleteFlag : 0;
  if (rules.quickUsable && QuickRecordPass(rules, record)) return damage;
  const WalkResult walk =
      WalkFields(rules, {record, rules.recordLength}, 0, 1, kWholeRecord, false, /*readWhole=*/false);
  damage |= DamageOf(walk.classes);
  if (walk.corrupt) damage |= BadFieldType;
  return damage;
}

int IsRecordValid(Program& p, const uint8_t* record) {
  if (!p.State(HeaderValid)) return 0;
  const RecordRules& rules = Rules(p, RuleSet::kValid);
  if (rules.recordLength > 0 && !FlagLegal(p, record)) return 1;
  if (rules.quickUsable && QuickRecordPass(rules, record)) return 0;
  // Stops at the first fault, so any class set means a bad record.
  const WalkResult walk = WalkRecord(p, RuleSet::kValid, record, true);
  if (walk.corrupt) {
    HeaderCorrupt(p, "ERROR: header is corrupt");
    p.DamageFlags |= BadFieldType;
    return 1;
  }
  return walk.classes ? 1 : 0;
}

// No HeaderValid check, so a record is still tested after the header was found corrupt.
uint32_t FindBadBytePosition(Program& p, const uint8_t* record) {
  const RecordRules& rules = Rules(p, RuleSet::kFull);
  if (rules.recordLength > 0 && !FlagLegal(p, record)) return 1;
  const WalkResult walk = WalkRecord(p, RuleSet::kFull, record, true);
  if (walk.corrupt) {
    HeaderCorrupt(p, "ERROR: header is corrupt");
    // The corrupt field's offset made 1-based.
    return walk.corrupt->offset + 1;
  }
  return walk.firstBad;
}

int CheckRecordSlice(Program& p, const uint8_t* bytes, int skip, int end) {
  p.DamageFlags &= ~(kRecordBits | EofInRecords);
  const RecordRules& rules = Rules(p, RuleSet::kSlice);
  // Example: skip 2, end 9 gives base 2, last 9 and a slice of 7 bytes, positions 3..9; skip 0 or
  // below starts at the deletion flag.
  const uint32_t base = skip < 1 ? 0 : static_cast<uint32_t>(skip);
  const uint32_t last = end < 0 ? 0 : static_cast<uint32_t>(end);
  const std::span<const uint8_t> slice(bytes, last > base ? last - base : 0);
  if (base == 0 && last >= 1 && !slice.empty() && !DeleteFlagLegal(slice[0])) p.DamageFlags |= BadDeleteFlag;
  // The first position walked is never below 2; position 1, the deletion flag, is judged just
  // above.
  const WalkResult walk = WalkFields(rules, slice, base, std::max<uint32_t>(base + 1, 2), last, false);
  p.DamageFlags |= DamageOf(walk.classes);
  if (walk.corrupt) {
    HeaderCorrupt(p, "ERROR: header is corrupt");
    p.DamageFlags |= BadFieldType;
    return 1;
  }
  // BadCharData is left out: a character fault alone does not make a slice bad.
  return p.Damage(BadFieldData | BadDeleteFlag | BadDecimalPoint) ? 1 : 0;
}

}  // namespace vornhelm
