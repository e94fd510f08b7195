#pragma once
// The header editor: every item of the working header and its field
// descriptors, changed cell by cell in a form and checked as each cell is
// left; fields can be split and joined, and a copy of the header can be
// written to a new file.
#include <string>

namespace vornhelm {

struct Program;
struct Form;

constexpr int kHeaderEditorAllocationFailed = 102;
constexpr int kHelpHeaderEditor = 0xC01F;
constexpr int kHelpHeaderCell = 0xC047;

// Control keys of the field list: split the field (addfld) and join it to
// the one before (delfld), as dBASE's own structure editor has them.
constexpr int kKeySplitField = 0x0E;  // Ctrl-N
constexpr int kKeyJoinField = 0x15;   // Ctrl-U
// Queued by a cell's procedure when the table's rows must be built again
// (the field count changed); the form run ends on it and starts anew.
constexpr int kKeyRebuildForm = 0x12;  // Ctrl-R

int HeaderEditor(Program& p);


// Binds the editor's procedures (`enter_version_exit`, `chg_date`, ...,
// `addfld`, `delfld`, `redispfld`) to the kit by name.
void BindHeaderEditorProcedures(Program& p);

// The header form built from the working header: header cells, then four
// cells a descriptor entry 0 to field count.
Form BuildHeaderForm(Program& p);

// Codes of the form's cells.
enum HeaderCell : int {
  kCellVersion = 0,
  kCellDate = 1,
  kCellRecordCount = 2,
  kCellHeaderLength = 3,
  kCellRecordSize = 4,
  kCellFieldCount = 5,
  kCellReserved = 6,
  kCellFirstRow = 100,  // row r, cell c (0 name, 1 type, 2 width, 3 decimals): 100 + 4r + c
};
inline int RowCell(int row, int cell) { return kCellFirstRow + 4 * row + cell; }
inline int CellRow(int code) { return (code - kCellFirstRow) / 4; }

}  // namespace vornhelm
