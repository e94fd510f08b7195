// The header form of the header editor and the procedures bound to its
// cells: each accepted change goes straight into the working header.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dbf/data_file_access.h"
#include "dbf/dialect.h"
#include "program/program.h"
#include "screens/header_editor.h"
#include "repair/header_fields.h"
#include "repair/header_layout.h"
#include "repair/header_versions.h"
#include "screens/version_list.h"
#include "ui/boxes.h"
#include "ui/kit.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

constexpr int kFormRow = 4;
constexpr int kFormHeight = 15;
constexpr int kFormWidth = 78;
// A table row r sits on form row kTableFirstRow + r. The deletion flag's row (r = 0) is on row 6,
// under the headings on row 5, and field 1 is on row 7.
constexpr int kTableHeadRow = 5;
constexpr int kTableFirstRow = 6;

struct CellPlace {
  int column, width;
};
// Column and width of the name, type, width and decimals cells, in that order. Index c matches
// index c of kRowLabels and of the exits in AddRow.
constexpr CellPlace kRowCells[4] = {{4, 10}, {26, 1}, {35, 4}, {52, 2}};
constexpr int kRowLabels[4] = {msg::kFieldNameLabel, msg::kFieldTypeLabel, msg::kFieldWidthLabel,
                               msg::kDecimalsLabel};

std::string Number(long value) { return std::to_string(value); }

// A whole number typed in a cell, spaces around it allowed.
bool ParseNumber(const std::string& text, long& value) {
  const char* start = text.c_str();
  char* end = nullptr;
  value = std::strtol(start, &end, 10);
  // No digits were read, as with an empty or all-space cell or one that starts with a letter, so
  // the text is refused.
  if (end == start) return false;
  while (*end == ' ') ++end;
  // Only trailing spaces may follow the digits: "12  " gives 12, and "12a" is refused.
  return *end == '\0';
}

std::string DateText(const DbfHeader& h) {
  char text[16];
  // The year is unpadded and month and day are padded to two digits, so year 95, month 3, day 7
  // show as "95/03/07". The widest text, "255/255/255", fits the buffer.
  std::snprintf(text, sizeof text, "%u/%02u/%02u", h.year, h.month, h.day);
  return text;
}

std::string VersionText(Program& p) {
  // A zero message number means the version byte has no message for this file kind and dialect,
  // and the cell is left empty.
  const int message = InitialVersionMessage(p.file.fileKind, p.file.workingHeader.version, p.file.layout.dialect);
  return message ? p.ui.ScreenKit()->AppMessage(message) : std::string();
}

std::string ReservedText(const DbfHeader& h) {
  std::string text;
  for (uint8_t byte : h.reserved) {
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

// The cell accepts as many characters as it shows (length equals width). exit names the procedure
// that BindHeaderEditorProcedures binds to that name; display cells get an empty name.
FormField MakeCell(int code, int row, int column, int width, FieldKind kind, std::string value, const char* exit) {
  FormField f;
  f.kind = kind;
  f.code = code;
  f.row = row;
  f.column = column;
  f.width = width;
  f.length = width;
  f.value = std::move(value);
  f.exit = exit;
  f.help = kHelpHeaderCell;
  return f;
}

void AddRow(Program& p, Form& form, int row) {
  // A slot with no descriptor is shown from a default-constructed one, so the row still gets its
  // four cells.
  const FieldDescriptor* d = p.file.fields[static_cast<size_t>(row)];
  const FieldDescriptor empty;
  if (!d) d = &empty;
  // With LongCharacterWidths on, a character field's width is read through Width(true) and its
  // decimals cell shows 0.
  const bool clipperChar = LongCharacterWidths(p) && d->Type() == 'C';
  const int at = kTableFirstRow + row;
  // The deletion flag's row is shown only: it is no field of the file.
  const FieldKind kind = row == 0 ? FieldKind::kDisplay : FieldKind::kText;
  const std::string values[4] = {d->Name(), d->Type() ? std::string(1, static_cast<char>(d->Type())) : " ",
                                 Number(d->Width(LongCharacterWidths(p))), Number(clipperChar ? 0 : d->Decimals())};
  const char* exits[4] = {"chgname", "chgfld", "chgwdth", "chgdec"};
  for (int c = 0; c < 4; ++c) {
    // RowCell gives each cell a code from which the bound procedures recover the row with CellRow.
    form.fields.push_back(MakeCell(RowCell(row, c), at, kRowCells[c].column, kRowCells[c].width, kind, values[c], exits[c]));
    form.fields.back().editFlags = c <= 1 ? kEditUpperCase : 0;
  }
}

// The procedures bound to the cells work on the program and on the form
// they are called from.
class Cells {
 public:
  explicit Cells(Program& p) : p_(p) {}

  // Procedures return 1 to accept the cell and -1 to refuse it after a message; Split and Join
  // return 0. On kCallAbandon the header is left alone. After a picked version is applied, the
  // header-length cell is reloaded from the working header.
  int Version(FieldCall& call) {
    if (call.callCode == kCallAbandon) return 1;
    const int current = InitialVersionMessage(p_.file.fileKind, p_.file.workingHeader.version, p_.file.layout.dialect);
    const VersionEntry* entry = RunVersionList(p_, true, current);
    if (!entry) return 1;
    ApplyVersionEntry(p_, *entry);
    call.field.value = call.kit.AppMessage(entry->message);
    SetCell(call.form, kCellHeaderLength, Number(p_.file.workingHeader.headerLength));
    return 1;
  }

  int Date(FieldCall& call) {
    if (call.callCode == kCallAbandon) return 1;
    unsigned year = 0, month = 0, day = 0;
    DbfHeader& h = p_.file.workingHeader;
    // Only text with three slash-separated numbers changes the date; other text leaves the header
    // as it was, and the cell is rewritten from it. Each part keeps its low 8 bits, so 300 is
    // stored as 44.
    if (std::sscanf(call.field.value.c_str(), "%u/%u/%u", &year, &month, &day) == 3) {
      h.year = static_cast<uint8_t>(year);
      h.month = static_cast<uint8_t>(month);
      h.day = static_cast<uint8_t>(day);
    }
    call.field.value = DateText(h);
    p_.DamageFlags &= ~BadUpdateDate;
    p_.SetState(HeaderDirty);
    return 1;
  }

  int RecordCount(FieldCall& call) {
    long value = 0;
    // Numeric fails on abandon, which returns 1 with no change, and on unreadable text, which
    // returns -1 after its message. Every number cell follows this pattern.
    if (!Numeric(call, value)) return call.callCode == kCallAbandon ? 1 : -1;
    p_.file.workingHeader.recordCount = static_cast<uint32_t>(value);
    p_.DamageFlags &= ~CountTooLarge;
    p_.SetState(HeaderDirty);
    return 1;
  }

  int RecordSize(FieldCall& call) {
    long value = 0;
    if (!Numeric(call, value)) return call.callCode == kCallAbandon ? 1 : -1;
    const long limit = p_.file.fileKind == kKindDbase2 ? kDbase2LongestRecord : p_.file.limits.longestRecord;
    // Values from 0 up to the limit, inclusive, are accepted; dBase II files use their fixed
    // longest record instead of the file's limits.
    if (value < 0 || value > limit) return Refuse("ERROR: Record size entered is invalid.");
    p_.file.workingHeader.recordLength = static_cast<uint16_t>(value);
    p_.DamageFlags &= ~BadRecordLength;
    p_.SetState(HeaderDirty);
    return 1;
  }

  int FieldCount(FieldCall& call) {
    long value = 0;
    if (!Numeric(call, value)) return call.callCode == kCallAbandon ? 1 : -1;
    DataFile& f = p_.file;
    const bool dbase2 = f.fileKind == kKindDbase2;
    const long most = dbase2 ? kDbase2MostFields : f.limits.mostFields;
    if (value > most) return Refuse("ERROR: Number entered is too large for field count.");
    if (value < 0) return Refuse("ERROR: Invalid entry.");
    const int before = f.fieldCount;
    f.fieldCount = static_cast<int>(value);
    // dBase II headers have a fixed length; for other kinds the length follows from the new count
    // and the dialect.
    f.workingHeader.headerLength =
        dbase2 ? kDbase2HeaderLength : ConstructedHeaderLength(f.fileKind, f.fieldCount, f.layout.dialect);
    // Every counted field needs a descriptor the table can show and the
    // header write can put out.
    for (int i = 1; i <= f.fieldCount; ++i) {
      // Slots that already hold a descriptor are kept, and an empty one gets FIELDn, type C, width
      // 1. Raising the count from 2 to 4 with slots 3 and 4 empty adds FIELD3 and FIELD4; lowering
      // it leaves the slots past the new count untouched.
      if (!f.fields.Empty(static_cast<size_t>(i))) continue;
      FieldDescriptor& d = f.fields.Ensure(static_cast<size_t>(i));
      d.SetName("FIELD" + std::to_string(i));
      d.SetType('C');
      d.SetWidth(1);
    }
    ++f.fieldGeneration;
    p_.DamageFlags &= ~BadFieldCount;
    p_.SetState(HeaderDirty);
    SetCell(call.form, kCellHeaderLength, Number(f.workingHeader.headerLength));
    // The table's rows follow fieldCount, so only a changed count queues the key that rebuilds the
    // form.
    if (f.fieldCount != before) call.kit.QueueKey(kKeyRebuildForm);
    return 1;
  }

  int Name(FieldCall& call) {
    if (call.callCode == kCallAbandon) return 1;
    const int row = CellRow(call.field.code);
    std::string name = call.field.value;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::vector<std::string> others;
    // The row's own slot is left out of the names checked against, so re-entering a field's name
    // is not compared with itself.
    for (int i = 1; i <= p_.file.fieldCount; ++i)
      if (i != row && !p_.file.fields.Empty(static_cast<size_t>(i)))
        others.push_back(p_.file.fields[static_cast<size_t>(i)]->Name());
    const std::vector<std::string> errors = FieldNameErrors(name, others);
    for (const std::string& e : errors) p_.ui.MessageBox(e);
    if (!errors.empty()) return -1;
    // At most the first 10 characters are stored.
    p_.file.fields.Ensure(static_cast<size_t>(row)).SetName(name.substr(0, 10));
    p_.SetState(HeaderDirty);
    return 1;
  }

  int Type(FieldCall& call) {
    if (call.callCode == kCallAbandon) return 1;
    const char type = call.field.value.empty() ? 0 : call.field.value[0];
    if (!EditorTypeAccepted(p_.file.fileKind, type)) return Refuse("ERROR: Invalid entry.");
    // The type is stored and shown upper-case, whatever case passed the check.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
    p_.file.fields.Ensure(static_cast<size_t>(CellRow(call.field.code))).SetType(static_cast<uint8_t>(upper));
    call.field.value = std::string(1, upper);
    ++p_.file.fieldGeneration;
    p_.SetState(HeaderDirty);
    return 1;
  }

  int Width(FieldCall& call) {
    long value = 0;
    if (!Numeric(call, value)) return call.callCode == kCallAbandon ? 1 : -1;
    const int row = CellRow(call.field.code);
    FieldDescriptor& d = p_.file.fields.Ensure(static_cast<size_t>(row));
    const std::string error = EditorWidthError(d.Type(), static_cast<int>(value));
    if (!error.empty()) return Refuse(error);
    // The old width must be read before StoreFieldWidth replaces it, because the record length
    // moves by the difference. For example, length 100 with a width going from 10 to 15 becomes
    // 105.
    const long old = FieldWidth(p_, row);
    DbfHeader& h = p_.file.workingHeader;
    h.recordLength = static_cast<uint16_t>(h.recordLength + value - old);
    StoreFieldWidth(p_, d, static_cast<uint32_t>(value));
    SetCell(call.form, kCellRecordSize, Number(h.recordLength));
    p_.SetState(HeaderDirty);
    RenewRecordStructures(p_);
    return 1;
  }

  int Decimals(FieldCall& call) {
    long value = 0;
    if (!Numeric(call, value)) return call.callCode == kCallAbandon ? 1 : -1;
    const int row = CellRow(call.field.code);
    const std::string error = EditorDecimalsError(static_cast<int>(value), static_cast<int>(FieldWidth(p_, row)));
    // A negative value that EditorDecimalsError lets pass is still refused, with the generic
    // message.
    if (!error.empty() || value < 0) return Refuse(error.empty() ? "ERROR: Invalid entry." : error);
    p_.file.fields.Ensure(static_cast<size_t>(row)).SetDecimals(static_cast<uint8_t>(value));
    p_.SetState(HeaderDirty);
    return 1;
  }

  int Split(FieldCall& call) {
    const int row = CellRow(call.field.code);
    // Row 0 (the deletion flag) and rows past the counted fields cannot be split, and the pending
    // input is discarded.
    if (row < 1 || row > p_.file.fieldCount) {
      p_.ui.DiscardInput();
      return 0;
    }
    const long most = p_.file.fileKind == kKindDbase2 ? kDbase2MostFields : p_.file.limits.mostFields;
    if (p_.file.fieldCount >= most) {
      p_.ui.DiscardInput();
      p_.ui.MessageBox("ERROR: Cannot add any more fields.");
      return 0;
    }
    // The new width is at most one less than the current one, so a 10-wide field offers up to 9.
    // The prompt repeats until a width is accepted or the prompt is left.
    const long largest = static_cast<long>(FieldWidth(p_, row)) - 1;
    for (;;) {
      PromptSpec spec;
      spec.row = 18;
      spec.prompt = "Enter new width up to " + Number(largest);
      spec.maxLength = 10;
      std::string text;
      if (!(PromptInput(call.kit, spec, text) & kPromptAccepted)) return 0;
      long width = 0;
      if (!ParseNumber(text, width) || width <= 0) {
        p_.ui.MessageBox("ERROR: Field width cannot be negative.");
      } else if (width > largest) {
        p_.ui.MessageBox("ERROR: Field width cannot be be larger than previous field.");
      } else {
        SplitField(p_, row, static_cast<uint32_t>(width));
        return 0;
      }
    }
  }

  int Join(FieldCall& call) {
    const std::string error = JoinField(p_, CellRow(call.field.code));
    if (!error.empty()) p_.ui.MessageBox(error);
    return 0;
  }

 private:
  // A cell that must hold a number; a refused text keeps the cursor there.
  bool Numeric(FieldCall& call, long& value) {
    // An abandoned cell fails without a message, so callers test callCode to tell abandon from bad
    // text.
    if (call.callCode == kCallAbandon) return false;
    if (ParseNumber(call.field.value, value)) return true;
    p_.ui.MessageBox("ERROR: Invalid entry.");
    return false;
  }

  int Refuse(const std::string& message) {
    p_.ui.MessageBox(message);
    return -1;
  }

  static void SetCell(Form& form, int code, std::string value) {
    if (FormField* f = form.Find(code)) f->value = std::move(value);
  }

  Program& p_;
};

}  // namespace

Form BuildHeaderForm(Program& p) {
  const DbfHeader& h = p.file.workingHeader;
  Form form;
  form.name = "hdr_form";
  form.row = kFormRow;
  form.column = kCentred;
  form.height = kFormHeight;
  form.width = kFormWidth;
  form.help = kHelpHeaderEditor;
  Kit& kit = *p.ui.ScreenKit();
  auto label = [&](int message, int row, int column) { form.labels.push_back({row, column, kit.AppMessage(message)}); };
  label(msg::kVersionLabel, 1, 1);
  label(msg::kLastUpdateLabel, 1, 40);
  label(msg::kRecordCountLabel, 2, 1);
  label(msg::kHeaderLengthLabel, 2, 40);
  label(msg::kRecordSizeLabel, 3, 1);
  label(msg::kFieldCountLabel, 3, 40);
  // Header cells sit in columns 18 and 59, beside the labels at 1 and 40. Header length and
  // reserved are display cells with no procedure.
  form.fields.push_back(MakeCell(kCellVersion, 1, 18, 13, FieldKind::kChoice, VersionText(p), "enter_version_exit"));
  form.fields.push_back(MakeCell(kCellDate, 1, 59, 10, FieldKind::kText, DateText(h), "chg_date"));
  form.fields.push_back(MakeCell(kCellRecordCount, 2, 18, 13, FieldKind::kText, Number(h.recordCount), "chg_rec_count"));
  form.fields.push_back(MakeCell(kCellHeaderLength, 2, 59, 11, FieldKind::kDisplay, Number(h.headerLength), ""));
  form.fields.push_back(MakeCell(kCellRecordSize, 3, 18, 13, FieldKind::kText, Number(h.recordLength), "chg_rec_size"));
  form.fields.push_back(MakeCell(kCellFieldCount, 3, 59, 11, FieldKind::kText, Number(p.file.fieldCount), "chg_fld_count"));
  form.fields.push_back(MakeCell(kCellReserved, 4, 18, 20, FieldKind::kDisplay, ReservedText(h), ""));
  for (int c = 0; c < 4; ++c) label(kRowLabels[c], kTableHeadRow, kRowCells[c].column);
  // A damaged header may count more fields than any table can hold.
  const int rows = std::min(p.file.fieldCount, static_cast<int>(kFieldTableSize) - 1);
  for (int row = 0; row <= rows; ++row) AddRow(p, form, row);
  return form;
}

void BindHeaderEditorProcedures(Program& p) {
  Kit& kit = *p.ui.ScreenKit();
  auto bind = [&](const char* name, int (Cells::*procedure)(FieldCall&)) {
    // A fresh Cells over p is built for each call, so no state carries between calls, and p must
    // outlive the kit's bindings.
    kit.Bind(name, [&p, procedure](FieldCall& call) {
      Cells cells(p);
      return (cells.*procedure)(call);
    });
  };
  bind("enter_version_exit", &Cells::Version);
  bind("chg_date", &Cells::Date);
  bind("chg_rec_count", &Cells::RecordCount);
  bind("chg_rec_size", &Cells::RecordSize);
  bind("chg_fld_count", &Cells::FieldCount);
  bind("chgname", &Cells::Name);
  bind("chgfld", &Cells::Type);
  bind("chgwdth", &Cells::Width);
  bind("chgdec", &Cells::Decimals);
  bind("addfld", &Cells::Split);
  bind("delfld", &Cells::Join);
  kit.Bind("redispfld", [](FieldCall&) { return 0; });
}

}  // namespace vornhelm
