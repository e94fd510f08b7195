/*
 * Checks that the record form built from a table with one field of each type has the expected
 * geometry, labels, widths and procedure names. It also checks that, in the record layout, the
 * form window shows a record's fields with null bytes in their own colour and follows a move to
 * the next record.
 */
#include "viewer/record_form.h"

#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "viewer/editor_harness.h"

namespace vornhelm {
namespace {

TEST(RecordForm, OneFieldPerEntryWithItsProcedures) {
  EditorHarness h;
  TableBuilder table;
  table.Version(0x83);  // memo fields need the memo bit
  table.Field("CUSTOMERNAME", 'C', 70).Field("BORN", 'D', 8).Field("PRICE", 'N', 8, 2).Field("NOTE", 'M', 10)
      .Field("OK", 'L', 1).Field("PIC", 'G', 10).Field("ODD", 'C', 4);
  table.Row({"a", "19991231", "1.50", "1", "T", "2", "zz"});
  h.Put("T.DBF", table.Build());
  ASSERT_EQ(h.Open("T.DBF"), 0);
  ASSERT_TRUE(h.p.State(HeaderValid));
  // Entry 7 is ODD, because entry 0 is the flag, so its type letter 'X' must yield empty procedure
  // names.
  h.p.file.fields[7]->SetType('X');  // as header construction may hold it
  const Form form = BuildRecordForm(h.p);
  EXPECT_EQ(form.row, 4);
  EXPECT_EQ(form.height, 15);
  EXPECT_EQ(form.width, 78);
  EXPECT_EQ(form.help, 0xC050);
  EXPECT_TRUE(form.recordForm);
  struct Expected {
    const char* label;
    int width, length;
    const char *entry, *exit;
  } expected[] = {
      {"DELETEFLAG", 1, 1, "char_data_entry", "char_data_exit"},
      {"CUSTOMERNA", 64, 70, "char_data_entry", "char_data_exit"},
      {"BORN", 8, 8, "date_data_entry", "memo_data_exit"},
      {"PRICE", 8, 8, "numeric_data_entry", "numeric_data_exit"},
      {"NOTE", 10, 10, "memo_data_entry", "memo_data_exit"},
      {"OK", 1, 1, "logical_data_entry", "logical_data_exit"},
      {"PIC", 10, 10, "memo_data_entry", "memo_data_exit"},
      {"ODD", 4, 4, "", ""},
  };
  // Eight fields: the flag plus seven columns. CUSTOMERNAME's label is cut to ten characters and
  // its width clipped to 64, while its length stays 70.
  ASSERT_EQ(form.fields.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(form.labels[i].text, expected[i].label);
    EXPECT_EQ(form.fields[i].code, static_cast<int>(i));
    EXPECT_EQ(form.fields[i].width, expected[i].width) << i;
    EXPECT_EQ(form.fields[i].length, expected[i].length) << i;
    EXPECT_EQ(form.fields[i].entry, expected[i].entry) << i;
    EXPECT_EQ(form.fields[i].exit, expected[i].exit) << i;
  }
}

TEST(RecordForm, TheRecordLayoutShowsTheRecordWithItsNulls) {
  EditorHarness h;
  TableBuilder table;
  table.Field("NAME", 'C', 6).Field("AGE", 'N', 3);
  // Flag ' ', NAME "ab\0cd " and AGE " 42" make up the ten bytes of the first record.
  table.Record(std::string(" ab\0cd  42", 10));
  table.Record(" second 7");
  h.Put("T.DBF", table.Build());
  ASSERT_EQ(h.Open("T.DBF"), 0);
  Program& p = h.p;
  p.ClearState(CharView | ViewerFrozen);
  // With RecordMode set and the form open, moving the view fills the form window.
  p.SetState(RecordMode | ViewerShown);
  ASSERT_TRUE(OpenRecordForm(p));
  // The header is 32 + 2 * 32 + 1 = 97 bytes, so 98 is the first byte of record 1.
  ViewGoTo(p, 32 + 64 + 1 + 1);
  const Window* w = h.kit.GetWindow(p.view.recordFormWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->row, 4);
  EXPECT_EQ(w->column, 1);
  // Row + 1 because the flag takes row 0. Column + 12 is the field column after the labels.
  const int row = w->InnerRow() + 1, column = w->InnerColumn() + 12;
  EXPECT_EQ(h.Row(row).substr(w->InnerColumn(), 10), "NAME      ");
  EXPECT_EQ(h.kit.screen().At(row, column).ch, 'a');
  EXPECT_EQ(h.kit.screen().At(row, column + 2).ch, ' ');  // a null, drawn in its own colour
  EXPECT_EQ(h.kit.screen().At(row, column + 2).attr, h.kit.Attr(kRoleNullByte));
  EXPECT_EQ(h.Row(row + 1).substr(column, 3), " 42");
  // The record length is 1 + 6 + 3 = 10, so a move of 10 reaches the second record.
  ViewMove(p, 10);  // the next record
  EXPECT_EQ(h.Row(row).substr(column, 6), "second");
  CloseRecordForm(p);
  EXPECT_FALSE(p.view.recordForm.has_value());
}

}  // namespace
}  // namespace vornhelm
