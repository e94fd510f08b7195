#pragma once
// The diagnosis of one table without a screen, for --repair and --json: the
// same tests and the same report as the full-screen diagnosis, with the
// report's lines and the recommended repair handed back instead of shown.
// It reads through a ReadOnlyDos, so it cannot write to the table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos.h"
#include "diagnosis/record_findings.h"

namespace vornhelm {

class RecordPassBuffers;

struct Program;
class HeadlessUi;

struct TableDiagnosis {
  std::string path;             // directory + found name
  bool readable = false;        // false: the table could not be opened (see reason)
  std::string reason;           // why it could not be opened
  uint32_t damage = 0;          // DamageFlags after the diagnosis
  uint16_t repair = 0;          // the RepairCode the report chose
  bool headerValid = false;
  uint32_t recordCount = 0;     // from the header
  uint32_t fileSize = 0;        // of the table, as it was diagnosed
  uint32_t goodRecords = 0;     // records that passed the record test
  bool noEofMark = false;       // every counted record is there, but no 0x1A follows
  std::string memoPath;         // the memo file the table uses, when one was found
  std::string codePage;         // of the table's text ("cp1252", "utf-8"); empty when none is named
  std::string codePageSource;   // where it was found: switch, language_driver, cpg_file, text, none
  uint32_t valueOddities = 0;   // what readers accept in the fields (diagnosis/field_value.h)
  std::string missingMemoPath;  // the memo file the table names but lacks
  uint32_t memoPointersPastEnd = 0;  // records whose memo pointer lies past the memo file
  std::string dialect;          // the dialect the header names, as a word ("dbase3", "visual_foxpro")
  std::vector<std::string> oddities;  // odd but valid: "no_fields", "odd_header_end", ...
  std::vector<std::string> report;    // the report's sentences, without its closing key prompt
  std::vector<std::string> messages;  // message boxes shown on the way
  RecordFindings findings;      // the record pass's bad records and end marks, for the repairs
};

// Why DOS could not open a file, in words.
std::string OpenFailureReason(int dosError);

// Why a name that no directory search finds cannot be a table: not found,
// is a directory, not a regular file, permission denied, ...
std::string MissingReason(Dos& dos, std::string_view path);

// Damaged in check mode's sense: the header, a record, the data area or
// an end-of-file mark among the records. Memo trouble and a missing final
// end-of-file mark are warnings only.
bool CheckModeDamaged(const TableDiagnosis& d);

// Sets up a Program for a run without a screen over table `name` in
// `directory` (a DOS path ending in a separator, or empty).
void PrepareHeadless(Program& p, uint32_t optionFlags, const std::string& directory, const std::string& name);

// Opens the table that p.shell names for reading and writing (a ReadOnlyDos
// makes that reading only), as OpenDataFile does without an output copy, but
// takes its size from the open file: a directory search per table would list
// the whole folder again for every table of a large batch. 0 when open; else
// the DOS error, with `reason` in words.
int OpenTableHeadless(Program& p, std::string& reason);

// Runs the diagnosis on the table open in `p` (OpenTableHeadless) and fills
// `d` from it; the report goes through `ui`. `buffers` are the record walk's
// read buffers, kept between tables. The diagnosis walks the records once,
// as fast as check mode does.
void DiagnoseOpenTable(Program& p, HeadlessUi& ui, RecordPassBuffers& buffers, TableDiagnosis& d);

// Opens table `name` in `directory`, diagnoses it and closes it again,
// writing nothing.
TableDiagnosis DiagnoseTable(Dos& dos, uint32_t optionFlags, const std::string& directory, const std::string& name,
                             RecordPassBuffers& buffers);

}  // namespace vornhelm
