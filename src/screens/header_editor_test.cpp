// The header editor through the scripted front: cells changed and checked,
// a field split and joined again, the version list, and main-menu code 33.
#include "screens/header_editor.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

// Aliases so the key scripts read as the editor's own split and join keys.
constexpr int kCtrlN = kKeySplitField, kCtrlU = kKeyJoinField;

// Each test opens one table through command 12, queues keys on the scripted terminal and then runs
// HeaderEditor, which reads them; a Remaining of 0 shows that every queued key was used.
class Editor : public ::testing::Test {
 protected:
  void Open(TableBuilder table) {
    f.Put("T.DBF", table.Build());
    f.Start();
    f.p().shell.inputFileName = "T.DBF";
    f.Command(12);
    ASSERT_TRUE(f.p().State(InputOpen));
  }
  void Keys(const std::vector<int>& keys) {
    for (int key : keys) f.term.Key(key);
  }
  // Moves the form's focus n cells on; the tab-order constants below count from the version cell.
  void Tabs(int n) {
    for (int i = 0; i < n; ++i) f.term.Key(kKeyTab);
  }
  // Gives "NAME:width " for fields 1 to field count, with the width from FieldWidth; it
  // dereferences every descriptor, so it needs a table whose fields all exist.
  std::string Widths() {
    std::string text;
    for (int i = 1; i <= f.p().file.fieldCount; ++i)
      text += f.p().file.fields[static_cast<size_t>(i)]->Name() + ":" + std::to_string(FieldWidth(f.p(), i)) + " ";
    return text;
  }
  ShellFixture f;
};

// Header length 32 + 2 × 32 + 1 = 97 and record length 1 + 20 + 5 = 26; the split test starts from
// that 97.
TableBuilder TwoFields() {
  TableBuilder t;
  t.Field("NAME", 'C', 20).Field("QTY", 'N', 5).Row({"Alice", "12"}).Row({"Bob", "7"});
  return t;
}

// Cells in tab order: version, date, record count, record size, field
// count, then four cells a field row from row 1 on.
constexpr int kToRecordCount = 2, kToFieldCount = 4, kToRow1 = 5;

// The record length 26 is below the editor's smallest buffer of 80, so the buffer it allocates on
// leaving is 80 + 1 = 81 bytes.
TEST_F(Editor, RecordCountChangesTheWorkingHeader) {
  Open(TwoFields());
  Keys({'E'});
  Tabs(kToRecordCount);
  Keys({'7', kKeyTab, kKeyF10, 'Q'});
  EXPECT_EQ(HeaderEditor(f.p()), 0);
  EXPECT_EQ(f.term.Remaining(), 0u);
  EXPECT_EQ(f.p().file.workingHeader.recordCount, 7u);
  EXPECT_TRUE(f.p().State(HeaderDirty));
  EXPECT_EQ(f.p().file.recordBuffer.size(), 81u);  // at least 80 + 1
}

// On NAME's row Ctrl-N asks for the new field's width: 20 is refused (the message shows once),
// Enter dismisses it, and 8 is taken, so NAME keeps 20 − 8 = 12 and the header grows by one
// descriptor.
TEST_F(Editor, SplitAndJoinAField) {
  Open(TwoFields());
  Keys({'E'});
  Tabs(kToRow1);
  Keys({kCtrlN, '2', '0', kKeyEnter, kKeyEnter, '8', kKeyEnter, kKeyF10, 'Q'});
  EXPECT_EQ(HeaderEditor(f.p()), 0);
  EXPECT_EQ(Widths(), "NAME:12 FIELD3:8 QTY:5 ");
  EXPECT_EQ(f.p().file.workingHeader.headerLength, 97 + 32);
  EXPECT_EQ(f.EventsShowing("ERROR: Field width cannot be be larger than previous field."), 1);
  // Joined again from the new field's row.
  Keys({'E'});
  // Four tabs past row 1's name reach row 2's name cell, the split-off FIELD3; Ctrl-U joins it to
  // NAME, so NAME gets 12 + 8 = 20 and the length is back to 97.
  Tabs(kToRow1 + 4);
  Keys({kCtrlU, kKeyF10, 'Q'});
  HeaderEditor(f.p());
  EXPECT_EQ(Widths(), "NAME:20 QTY:5 ");
  EXPECT_EQ(f.p().file.workingHeader.headerLength, 97);
  EXPECT_TRUE(f.p().State(HeaderValid));
}

// The refused name keeps the descriptor as it was; Enter dismisses the message, Esc abandons the
// form and Q leaves the menu, so the header is never marked dirty.
TEST_F(Editor, RefusedCellsKeepTheCursorAndTheValue) {
  Open(TwoFields());
  Keys({'E'});
  Tabs(kToRow1);
  // A name with a space is refused; Esc then abandons the form.
  Keys({'M', 'Y', ' ', 'N', kKeyTab, kKeyEnter, kKeyEscape, 'Q'});
  EXPECT_EQ(HeaderEditor(f.p()), 0);
  EXPECT_EQ(f.p().file.fields[1]->Name(), "NAME");
  EXPECT_EQ(f.EventsShowing("ERROR: Field name can have only letters, digits or underbar."), 1);
  EXPECT_FALSE(f.p().State(HeaderDirty));
}

// Tab counts from the version cell: 3 record size, 4 field count, then name, type, width and
// decimals for row 1 (5 to 8) and row 2 (9 to 12), so 11 and 12 are QTY's width and decimals.
TEST(EditorCells, RefusedValuesChangeNothing) {
  struct Case {
    int tabs;
    const char* typed;
    const char* message;
  } cases[] = {
      {3, "5000", "ERROR: Record size entered is invalid."},
      {4, "200", "ERROR: Number entered is too large for field count."},
      {5, "1AB", "ERROR: Field name must start with a letter."},
      {6, "G", "ERROR: Invalid entry."},
      {7, "0", "ERROR: Number entered cannot less than 1."},
      {7, "255", "ERROR: Field width entered too large."},
      {11, "20", "ERROR: Field width entered too large."},  // QTY is numeric
      {12, "4", "ERROR: Decimal place cannot be larger than field width - 2."},
      {2, "many", "ERROR: Invalid entry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new fixture for each case, so no refused entry can carry over into the next.
    ShellFixture f;
    f.Put("T.DBF", TwoFields().Build());
    f.Start();
    f.p().shell.inputFileName = "T.DBF";
    f.Command(12);
    const DbfHeader before = f.p().file.workingHeader;
    // The raw descriptor bytes, kept to show that a refused cell leaves both fields untouched.
    const auto name = f.p().file.fields[1]->bytes, qty = f.p().file.fields[2]->bytes;
    f.term.Key('E');
    for (int i = 0; i < c.tabs; ++i) f.term.Key(kKeyTab);
    f.term.Type(c.typed).Key(kKeyTab).Key(kKeyEnter).Key(kKeyEscape).Key('Q');
    HeaderEditor(f.p());
    EXPECT_EQ(f.EventsShowing(c.message), 1);
    EXPECT_EQ(f.term.Remaining(), 0u);
    EXPECT_EQ(f.p().file.workingHeader, before);
    EXPECT_EQ(f.p().file.fields[1]->bytes, name);
    EXPECT_EQ(f.p().file.fields[2]->bytes, qty);
    EXPECT_FALSE(f.p().State(HeaderDirty));
  }
}

// Six fields give a header of 32 + 6 × 32 + 1 = 225, and the added descriptor is named after its
// number.
TEST_F(Editor, FieldCountSetsTheHeaderLengthAndMakesDescriptors) {
  TableBuilder t;
  t.Version(0x8B).Field("A", 'C', 1).Field("B", 'C', 1).Field("C", 'C', 1).Field("D", 'C', 1).Field("E", 'C', 1);
  Open(t);
  ASSERT_EQ(f.p().file.fileKind, kKindDbase4);
  Keys({'E'});
  Tabs(kToFieldCount);
  Keys({'6', kKeyTab, kKeyF10, 'Q'});
  HeaderEditor(f.p());
  EXPECT_EQ(f.p().file.fieldCount, 6);
  EXPECT_EQ(f.p().file.workingHeader.headerLength, 225);
  ASSERT_NE(f.p().file.fields[6], nullptr);
  EXPECT_EQ(f.p().file.fields[6]->Name(), "FIELD6");
}

TEST_F(Editor, VersionListSetsVersionAndKind) {
  Open(TwoFields());
  // dBASE III+ stands first; the dBASE IV memo entry is the fourth.
  Keys({'E', kKeyEnter, kKeyDown, kKeyDown, kKeyDown, kKeyEnter, kKeyF10, 'Q'});
  HeaderEditor(f.p());
  EXPECT_EQ(f.p().file.workingHeader.version, 0x8B);
  EXPECT_EQ(f.p().file.fileKind, kKindDbase4);
}

TEST_F(Editor, MainMenuCode33OpensItOnAnyHeader) {
  std::vector<uint8_t> table = TwoFields().Build();
  table[0] = 0x47;  // an unknown version
  f.Put("T.DBF", table);
  f.Start();
  f.p().shell.inputFileName = "T.DBF";
  f.Command(12);
  Keys({kKeyEnter, 'Q'});
  f.Command(33);
  // The first screen is HeaderEditor's message box for the bad version; after Enter, the second
  // shows the prompt it writes before its menu runs.
  EXPECT_NE(f.ScreenAt(0).find("Version number unknown, must be entered first."), std::string::npos);
  EXPECT_NE(f.ScreenAt(1).find("Press F10 to save changes or acess menu bar; ESC to abandon"), std::string::npos);
  EXPECT_EQ(f.term.Remaining(), 0u);
}

}  // namespace
}  // namespace vornhelm
