/*
 * Writes check-mode results as one JSON object per line. CheckModeJson expands each non-switch
 * argument with FindFirst and FindNext and diagnoses every match with DiagnoseTable. It writes one
 * line per table, or one line per name that matched nothing, and folds the results into an exit
 * code. TableJson turns damage and oddity bits into names through two lookup arrays, and uses
 * ordered_json so keys always come out in the same order.
 */
#include "app/check_json.h"

#include <nlohmann/json.hpp>

#include "app/check_mode.h"
#include "app/headless_diagnosis.h"
#include "app/record_pass.h"
#include "app/switches.h"
#include "diagnosis/field_value.h"
#include "dos/dos_path.h"
#include "program/program.h"

namespace vornhelm {

namespace {

// Pairs a damage or oddity bit with its output word; an array's order is the order its names
// appear in the JSON arrays.
struct Named {
  uint32_t bit;
  const char* name;
};

// The damage bits by their names. DeletedSeen is no damage, and the end
// mark and memo bits are warnings (below).
constexpr Named kDamageNames[] = {
    {BadVersion, "BadVersion"},         {BadHeaderSize, "BadHeaderSize"},
    {NoHeaderEnd, "NoHeaderEnd"},       {BadFieldCount, "BadFieldCount"},
    {BadFieldName, "BadFieldName"},     {BadFieldType, "BadFieldType"},
    {BadFieldData, "BadFieldData"},     {BadCharData, "BadCharData"},
    {DataAreaShort, "DataAreaShort"},   {BadDeleteFlag, "BadDeleteFlag"},
    {BadDecimalPoint, "BadDecimalPoint"}, {BadRecordLength, "BadRecordLength"},
    {CountTooLarge, "CountTooLarge"},   {CountTooSmall, "CountTooSmall"},
    {BytesPastCount, "BytesPastCount"},
    {BadUpdateDate, "BadUpdateDate"},
    {MemoFlagMissing, "MemoFlagMissing"}, {EofInRecords, "EofInRecords"},
    {DiskCrossLink, "DiskCrossLink"},   {DiskLostClusters, "DiskLostClusters"},
    {DiskSizeError, "DiskSizeError"},
};

// Values readers accept that a person may want to know about. Left-justified
// numbers, exponents and plus signs read alike everywhere and are not named.
constexpr Named kOddityNames[] = {
    {kOddNulPadded, "nul_padded_values"},
    {kOddOverflow, "numeric_overflow"},
    {kOddComma, "decimal_comma"},
    {kOddPointInInteger, "fraction_in_integer_field"},
    {kOddNulFlags, "nul_deletion_flags"},
    {kOddEndMarkInRecord, "end_mark_in_last_record"},
    {kOddWriterForm, "unparsed_number_form"},
};

// Any repair code not listed here is written as "undecided".
const char* RepairWord(uint16_t code) {
  switch (code) {
    case kRepairNotNeeded: return "none";
    case kRepairEofRemoval: return "eof_removal";
    case kRepairRecords: return "record_repair";
    case kRepairHeader: return "header_repair";
    case kRepairExternal: return "external_repair";
    case kRepairUncrossLink: return "uncross_link";
    case kRepairMemo: return "memo_repair";
    case kRepairRecordCount: return "reset_record_count";
    default: return "undecided";
  }
}

// The short object used both for a name that matched nothing and for a table that could not be
// read; invalid UTF-8 in the path is replaced instead of throwing.
std::string UnreadableJson(const std::string& path, const std::string& reason) {
  return nlohmann::ordered_json{{"path", path}, {"verdict", "unreadable"}, {"reason", reason}}.dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string TableJson(const TableDiagnosis& d) {
  // An unreadable table gets only path, verdict and reason, with none of the fields below.
  if (!d.readable) return UnreadableJson(d.path, d.reason);
  nlohmann::ordered_json damage = nlohmann::ordered_json::array();
  for (const Named& n : kDamageNames)
    if (d.damage & n.bit) damage.push_back(n.name);
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  // Warnings come in a fixed order: end mark, memo file, memo header, memo pointers, the
  // diagnosis's own oddity strings, then value oddities in kOddityNames order; the tests compare
  // these arrays exactly.
  if (d.noEofMark) warnings.push_back("no_eof_mark");
  if (d.damage & NoMemoFile) warnings.push_back("no_memo_file");
  if (d.damage & MemoDamaged) warnings.push_back("memo_header_damage");
  if (d.memoPointersPastEnd != 0) warnings.push_back("memo_pointer_damage");
  for (const std::string& oddity : d.oddities) warnings.push_back(oddity);
  for (const Named& n : kOddityNames)
    if (d.valueOddities & n.bit) warnings.push_back(n.name);
  // An empty code page is written as JSON null.
  nlohmann::ordered_json line = {
      {"path", d.path},
      {"dialect", d.dialect},
      {"verdict", CheckModeDamaged(d) ? "damaged" : "ok"},
      {"damage", damage},
      {"repair", RepairWord(d.repair)},
      {"record_count", d.recordCount},
      {"records_ok", d.goodRecords},
      {"warnings", warnings},
      {"code_page", d.codePage.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(d.codePage)},
      {"code_page_source", d.codePageSource},
  };
  // This key appears only when a memo file was expected but not found.
  if (!d.missingMemoPath.empty()) line["missing_memo_file"] = d.missingMemoPath;
  // Host names need not be UTF-8; a stray byte must not end the run.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int CheckModeJson(Program& p, const std::vector<std::string>& arguments, const CheckModeExtras& extras) {
  Dos& dos = p.dos;
  RecordPassBuffers buffers;
  bool anyFile = false, damaged = false, unreadable = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& spec = arguments[i];
    // Switches were already read into OptionFlags before this call, so here they only need
    // skipping.
    if (IsSwitch(spec)) continue;
    anyFile = true;
    const PathParts parts = SplitPath(spec);
    // Each match is diagnosed by its bare name inside the drive and directory taken from the spec,
    // so a pattern such as "A:\X\*.DBF" finds its tables in A:\X.
    const std::string directory = parts.drive + parts.directory;
    FindState find;
    FoundFile found;
    if (dos.FindFirst(spec, find, found) != kDosOk) {
      // A wildcard with no match is simply "not found"; for a plain name MissingReason gives the
      // cause.
      dos.ConsoleWrite(UnreadableJson(spec, HasWildcard(spec) ? "not found" : MissingReason(dos, spec)) + "\n");
      unreadable = true;
      continue;
    }
    do {
      const TableDiagnosis d = DiagnoseTable(dos, p.OptionFlags, directory, found.name, buffers);
      dos.ConsoleWrite(TableJson(d) + "\n");
      // Results accumulate and the loop goes on, so one bad table never hides the lines of the
      // tables after it.
      unreadable |= !d.readable;
      damaged |= CheckModeDamaged(d);
    } while (dos.FindNext(find, found) == kDosOk);
  }
  // No file names at all returns 2 even without --exit-status.
  if (!anyFile) {
    if (extras.error) extras.error("vornhelm: no files given to check (see --help)");
    return 2;
  }
  // Without --exit-status the code is 0 even for damaged or unreadable tables; with it, unreadable
  // outranks damaged, giving 2, then 1, then 0.
  if (!extras.exitStatus) return 0;
  return unreadable ? 2 : damaged ? 1 : 0;
}

}  // namespace vornhelm
