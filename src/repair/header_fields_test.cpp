// Splitting and joining fields, and the header copy, on tables in memory.
#include "repair/header_fields.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "repair/header_copy.h"
#include "screens/header_editor.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// One field as the tests compare it; the width comes through FieldWidth, so a two-byte width such
// as 300 reads back whole.
struct FieldRow {
  std::string name;
  uint8_t type;
  uint32_t width;
  bool operator==(const FieldRow&) const = default;
};

// Fields live in slots 1 to fieldCount.
std::vector<FieldRow> Rows(const Program& p) {
  std::vector<FieldRow> rows;
  for (int i = 1; i <= p.file.fieldCount; ++i) {
    const FieldDescriptor* d = p.file.fields[static_cast<size_t>(i)];
    rows.push_back({d->Name(), d->Type(), FieldWidth(p, i)});
  }
  return rows;
}

class HeaderFields : public ::testing::Test {
 protected:
  // An ASSERT here only leaves this helper, not the test that called it.
  void Open(std::vector<FieldSpec> fields) {
    TableBuilder table;
    for (const FieldSpec& f : fields) table.Field(f.name, f.type, f.width, f.decimals);
    t.Put("T.DBF", table.Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
  }
  TestProgram t;
};

// Two fields exist, so the added one is named FIELD3. Its 32-byte descriptor goes into
// headerLength while recordLength stays, and joining row 2 back restores the whole header and
// empties slot 3.
TEST_F(HeaderFields, SplitThenJoinGivesTheFieldBack) {
  Open({{"NAME", 'C', 20}, {"QTY", 'N', 5}});
  const DbfHeader before = t.p.file.workingHeader;
  SplitField(t.p, 1, 8);
  EXPECT_EQ(Rows(t.p), (std::vector<FieldRow>{{"NAME", 'C', 12}, {"FIELD3", 'C', 8}, {"QTY", 'N', 5}}));
  EXPECT_EQ(t.p.file.workingHeader.headerLength, before.headerLength + 32);
  EXPECT_EQ(t.p.file.workingHeader.recordLength, before.recordLength);
  EXPECT_TRUE(t.p.State(HeaderDirty));
  EXPECT_EQ(JoinField(t.p, 2), "");
  EXPECT_EQ(Rows(t.p), (std::vector<FieldRow>{{"NAME", 'C', 20}, {"QTY", 'N', 5}}));
  EXPECT_EQ(t.p.file.workingHeader, before);
  EXPECT_EQ(t.p.file.fields[3], nullptr);
}

// 200 + 56 reaches 256 and is refused. The refused joins leave three fields and a clean header,
// while 56 + 55 = 111 is joined.
TEST_F(HeaderFields, JoinRefusesTheFirstFieldAndWidthsOf256) {
  Open({{"A", 'C', 200}, {"B", 'C', 56}, {"C", 'C', 55}});
  EXPECT_EQ(JoinField(t.p, 1), "ERROR: Cannot delete first field.");
  EXPECT_EQ(JoinField(t.p, 0), "ERROR: Cannot delete first field.");
  EXPECT_EQ(JoinField(t.p, 2), "ERROR: Cannot join fields, combined length too long.");
  EXPECT_EQ(t.p.file.fieldCount, 3);
  EXPECT_FALSE(t.p.State(HeaderDirty));
  EXPECT_EQ(JoinField(t.p, 3), "");
  EXPECT_EQ(Rows(t.p), (std::vector<FieldRow>{{"A", 'C', 200}, {"B", 'C', 111}}));
}

// The option is set before Open. 300 is stored as 44 in byte 16 and 1 in byte 17, which one byte
// could not hold.
TEST_F(HeaderFields, ClipperCharacterWidthsUseTwoBytes) {
  t.p.OptionFlags |= kOptClipper;
  Open({{"MEMO", 'C', 10}});
  FieldDescriptor& d = t.p.file.fields.Ensure(1);
  StoreFieldWidth(t.p, d, 300);
  EXPECT_EQ(d.bytes[16], 300 & 0xFF);
  EXPECT_EQ(d.bytes[17], 300 >> 8);
  EXPECT_EQ(FieldWidth(t.p, 1), 300u);
}

class HeaderCopy : public HeaderFields {};

// A count of 7 and the dirty flag stand for unsaved edits that the copy must hand back unchanged.
// The first name equals the input's name apart from case, so it is refused and asked for again.
TEST_F(HeaderCopy, WritesTheHeaderAloneWithNoRecords) {
  TableBuilder table;
  table.Field("NAME", 'C', 8).Row({"one"}).Row({"two"});
  t.Put("T.DBF", table.Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  t.p.file.workingHeader.recordCount = 7;
  t.p.SetState(HeaderDirty);  // an edit not yet written to T.DBF
  t.ui.inputAnswers = {"t.dbf", "COPY.DBF"};
  WriteHeaderCopy(t.p);
  std::vector<uint8_t> expected = table.Build();
  // The built table counts 2 records, so the copy differs from its first headerLength bytes only
  // in byte 4.
  expected.resize(t.p.file.workingHeader.headerLength);
  expected[4] = 0;  // record count 0
  EXPECT_EQ(t.FileBytes("COPY.DBF"), expected);
  EXPECT_EQ(t.p.file.workingHeader.recordCount, 7u);
  EXPECT_TRUE(t.p.State(HeaderDirty));
  EXPECT_EQ(t.ui.Dialogs(), (std::vector<std::string>{"input #429 -> t.dbf",
                                                      "box: Output file cannot be the same as input file.",
                                                      "input #429 -> COPY.DBF",
                                                      "box: Header written to new file sucessfully."}));
}

// After No the name is asked for again, and the second answer leaves without writing. Only the run
// answered Yes replaces OLD.DBF, and then with the header alone.
TEST_F(HeaderCopy, AnExistingFileIsReplacedOnlyOnYes) {
  TableBuilder table;
  table.Field("NAME", 'C', 8);
  t.Put("T.DBF", table.Build());
  t.Put("OLD.DBF", Bytes("old"));
  ASSERT_EQ(t.Open("T.DBF"), 0);
  t.ui.inputAnswers = {"OLD.DBF", "\x1b"};
  t.ui.confirmAnswers = {kConfirmNo};
  WriteHeaderCopy(t.p);
  EXPECT_EQ(t.FileBytes("OLD.DBF"), Bytes("old"));
  t.ui.inputAnswers = {"OLD.DBF"};
  t.ui.confirmAnswers = {kConfirmYes};
  WriteHeaderCopy(t.p);
  EXPECT_EQ(t.FileBytes("OLD.DBF").size(), t.p.file.workingHeader.headerLength);
}

}  // namespace
}  // namespace vornhelm
