#include "diagnosis/record_tests.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "diagnosis/field_value.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Opens a one-field table (or the given fields) so that the record tests run
// against its FieldTable under `options`.
class RecordTests : public ::testing::Test {
 protected:
  void Use(TableBuilder table, uint32_t options = 0) {
    t.p.OptionFlags = options;
    t.Put("T.DBF", table.RecordCount(0).Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    ASSERT_TRUE(t.p.State(HeaderValid));
  }
  uint32_t Check(const std::string& record) {
    return CheckRecord(t.p, reinterpret_cast<const uint8_t*>(record.data()));
  }
  int Valid(const std::string& record) {
    return IsRecordValid(t.p, reinterpret_cast<const uint8_t*>(record.data()));
  }
  uint32_t BadAt(const std::string& record) {
    return FindBadBytePosition(t.p, reinterpret_cast<const uint8_t*>(record.data()));
  }
  int Slice(const std::string& record, int skip, int end) {
    return CheckRecordSlice(t.p, reinterpret_cast<const uint8_t*>(record.data()) + std::max(skip, 0), skip, end);
  }
  TestProgram t;
};

TableBuilder Numeric82() {
  TableBuilder b;
  b.Field("AMOUNT", 'N', 8, 2);
  return b;
}

TEST_F(RecordTests, NumericFieldWithDecimals) {
  Use(Numeric82());
  struct {
    const char* field;
    uint32_t damage;
  } cases[] = {
      {"   12.50", 0},
      {"  -12.50", 0},
      // Misplaced points, signs and exponents that readers read pass.
      {"  12.500", 0},
      {"12.50   ", 0},
      {"  +12.50", 0},
      {" 1.25E+1", 0},
      {"  12a.50", BadFieldData},
      {"  12a450", BadFieldData | BadDecimalPoint},
      {"  12.5.0", BadFieldData | BadDecimalPoint},  // no reader reads two points
      {"  1 2.50", 0},  // no reader reads it, but every byte stands where the field allows it
  };
  for (const auto& c : cases) EXPECT_EQ(Check(std::string(" ") + c.field), c.damage) << c.field;
}

TEST_F(RecordTests, NumericFieldWithoutDecimalsTakesAFractionReadersRead) {
  Use(TableBuilder().Field("N", 'N', 5));
  EXPECT_EQ(Check("  1.5 "), 0u);
  EXPECT_EQ(t.p.diagnosis.valueOddities, kOddPointInInteger);
  EXPECT_EQ(Check("   -15"), 0u);
  EXPECT_EQ(Check("  1.5."), BadFieldData);
}

TEST_F(RecordTests, AsteriskOption) {
  Use(Numeric82(), kOptAsterisk);
  EXPECT_EQ(Check(" ********"), 0u);
  EXPECT_EQ(Check(" **1*2.50"), BadFieldData);  // no reader reads an asterisk inside the number
  EXPECT_EQ(Valid(" ********"), 0);  // no asterisk rule in the yes/no test, but readers read an overflow
  TestProgram plain;
  plain.Put("T.DBF", Numeric82().RecordCount(0).Build());
  ASSERT_EQ(plain.Open("T.DBF"), 0);
  const std::string stars = " ********";
  // Readers read a field of asterisks as an overflow, no value, and the
  // number between asterisks at its ends: no damage without the option either.
  EXPECT_EQ(CheckRecord(plain.p, reinterpret_cast<const uint8_t*>(stars.data())), 0u);
  const std::string partly = " ***12.50";
  EXPECT_EQ(CheckRecord(plain.p, reinterpret_cast<const uint8_t*>(partly.data())), 0u);
  const std::string inside = " **1*2.50";
  EXPECT_EQ(CheckRecord(plain.p, reinterpret_cast<const uint8_t*>(inside.data())), BadFieldData);
}

TEST_F(RecordTests, DateLogicalAndMemoFields) {
  Use(TableBuilder().Field("D", 'D', 8).Field("L", 'L', 1).Field("M", 'M', 10).Version(0x83));
  EXPECT_EQ(Check("         y          "), 0u);
  EXPECT_EQ(Check(" 19991399?      1234"), 0u);  // month 13 is not tested as a date
  EXPECT_EQ(Check(" 1999-1-1T          "), BadFieldData);
  EXPECT_EQ(Check(" 199901011          "), BadFieldData);  // a digit is no logical value
  EXPECT_EQ(Check(" 19990101T      12.4"), BadFieldData);
}

TEST_F(RecordTests, DeletionFlag) {
  Use(TableBuilder().Field("C", 'C', 2));
  EXPECT_EQ(Check("*ab"), 0u);
  EXPECT_TRUE(t.p.Damage(DeletedSeen));
  EXPECT_EQ(Check("\x1a" "ab"), 0u);  // returned clean, but noted
  EXPECT_TRUE(t.p.Damage(EofInRecords));
  EXPECT_FALSE(t.p.Damage(DeletedSeen));
  EXPECT_EQ(Check("xab"), BadDeleteFlag);
  EXPECT_EQ(Valid("xab"), 1);
  EXPECT_EQ(Valid("\x1a" "ab"), 0);
  EXPECT_EQ(BadAt("xab"), 1u);
}

TEST_F(RecordTests, CharacterSetsByOption) {
  struct {
    uint8_t byte;
    uint32_t options;
    bool legal;
  } cases[] = {
      {0xE1, 0, false},
      {0xE1, kOptGerman, true},
      {0xE1, kOptSpanish, false},
      {0xA5, kOptSpanish, true},
      {0xE1, kOptAllGraphics, true},
      {0xA5, kOptAllGraphics, true},
      {0x7F, 0, true},
      {0x7F, kOptIVersion, false},
      {0x7B, kOptIVersion, false},
      {0x09, kOptAllGraphics, false},
      {0x09, kOptAllCharacters, true},
      {0x00, kOptAllCharacters, false},
      {0x00, kOptTroGraphics, true},
      {0x87, kOptFrench, true},
      {0x86, kOptFrench, false},
      {0x9D, kOptPortuguese, true},
  };
  for (const auto& c : cases) {
    TestProgram local;
    local.p.OptionFlags = c.options;
    local.Put("T.DBF", TableBuilder().Field("C", 'C', 3).RecordCount(0).Build());
    ASSERT_EQ(local.Open("T.DBF"), 0);
    const std::string record = std::string(" a") + static_cast<char>(c.byte) + "b";
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.data());
    EXPECT_EQ(CheckRecord(local.p, bytes), c.legal ? 0u : BadCharData) << std::hex << int(c.byte);
    EXPECT_EQ(IsRecordValid(local.p, bytes), c.legal ? 0 : 1) << std::hex << int(c.byte);
    EXPECT_EQ(FindBadBytePosition(local.p, bytes), c.legal ? 0u : 3u) << std::hex << int(c.byte);
  }
}

TEST_F(RecordTests, YesNoTestIgnoresAllGraphicsBesideALanguage) {
  Use(TableBuilder().Field("C", 'C', 1), kOptGerman | kOptAllGraphics);
  EXPECT_EQ(Check(" \xA5"), 0u);
  EXPECT_EQ(Valid(" \xA5"), 1);
  EXPECT_EQ(Valid(" \x81"), 0);
}

TEST_F(RecordTests, TroFieldsPassEverythingButTheSlice) {
  Use(TableBuilder().Field("C", 'C', 2).Field("N", 'N', 2), kOptTroGraphics);
  const std::string record(" \0\0" "12", 5);
  EXPECT_EQ(Check(record), 0u);
  EXPECT_EQ(Valid(record), 0);
  EXPECT_EQ(BadAt(record), 0u);
  EXPECT_EQ(BadAt(std::string(" \0\0" "1x", 5)), 5u);  // the untested field still counts its width
  EXPECT_EQ(Slice(record, 0, 5), 0);                    // a character fault does not make a slice bad
  EXPECT_TRUE(t.p.Damage(BadCharData));
}

TEST_F(RecordTests, DbaseLockFieldIsExemptUnderDbase4) {
  Use(TableBuilder().Field("_dbaselock", 'C', 2), kOptDbase4);
  EXPECT_EQ(Check(std::string(" \0\x01", 3)), 0u);
}

TEST_F(RecordTests, FirstBadBytePosition) {
  Use(TableBuilder().Field("NAME", 'C', 4).Field("N", 'N', 3));
  EXPECT_EQ(BadAt(" ab\x01" "d123"), 4u);  // the third byte of the first field
  EXPECT_EQ(BadAt(" abcd1x3"), 7u);
  EXPECT_EQ(BadAt(" abcd123"), 0u);
}

TEST_F(RecordTests, SliceTestsOnlyItsRange) {
  Use(Numeric82().Field("C", 'C', 2), kOptAsterisk);
  // Bad bytes outside positions 3..9 are not looked at.
  EXPECT_EQ(Slice("x?  12.50\x01" "a", 2, 9), 0);
  EXPECT_EQ(Slice("x?  12x50\x01" "a", 2, 9), 1);
  EXPECT_EQ(Slice("x?    *  \x01" "a", 2, 9), 0);  // "*" passes at the decimal point only
  EXPECT_EQ(Slice("x?  *  . \x01" "a", 2, 9), 1);
  EXPECT_EQ(Slice("x   12.50  ", 0, 3), 1);  // the deletion flag is in range
  EXPECT_TRUE(t.p.Damage(BadDeleteFlag));
}

TEST_F(RecordTests, ClipperCharacterFieldsSpanBothWidthBytes) {
  TableBuilder b;
  b.Field("C", 'C', 0x2C, 0x01).Field("N", 'N', 2).RecordLength(303);  // 300 bytes wide under Clipper
  Use(b, kOptClipper);
  std::string record = " " + std::string(300, 'a') + "1x";
  EXPECT_EQ(BadAt(record), 303u);
  EXPECT_EQ(Check(record), BadFieldData);
  record[302] = '2';
  EXPECT_EQ(Valid(record), 0);
}

TEST_F(RecordTests, UnknownTypeInMemoryMarksTheHeaderCorrupt) {
  Use(TableBuilder().Field("C", 'C', 2).Field("N", 'N', 2));
  t.p.file.fields.Ensure(2).SetType('X');
  ++t.p.file.fieldGeneration;
  const uint32_t result = Check(" \x01" "b12");
  EXPECT_TRUE(result & BadFieldType);
  EXPECT_TRUE(result & BadCharData);  // fields before it were tested
  EXPECT_FALSE(t.p.State(HeaderValid));
  EXPECT_EQ(t.ui.Dialogs().back(), "box: ERROR: Header is corrupt.");
  EXPECT_EQ(Check(" \x01" "b12"), 0u);  // no longer tested
  EXPECT_EQ(BadAt(" ab12"), 4u);       // tested anyway: the field's first byte
  EXPECT_EQ(t.ui.Dialogs().back(), "box: ERROR: header is corrupt");
}

TEST_F(RecordTests, InvalidHeaderIsNotTested) {
  Use(TableBuilder().Field("C", 'C', 1));
  t.p.ClearState(HeaderValid);
  EXPECT_EQ(Check("x\x01"), 0u);
  EXPECT_EQ(Valid("x\x01"), 0);
  EXPECT_EQ(BadAt("x\x01"), 1u);
}

// Fields that run past the record length meet 0x00 bytes there.
TEST_F(RecordTests, FieldsPastTheRecordLengthMeetZeros) {
  Use(TableBuilder().Field("C", 'C', 2).Field("N", 'N', 2).RecordLength(3));
  EXPECT_EQ(Check(" ab"), BadFieldData);
  EXPECT_EQ(BadAt(" ab"), 4u);
}

}  // namespace
}  // namespace vornhelm

namespace vornhelm {
namespace {

TEST_F(RecordTests, NulPaddedAndBlankValuesReadersRead) {
  Use(TableBuilder().Field("N", 'N', 6).Field("D", 'D', 8).Field("C", 'C', 4));
  const std::string nul(1, '\0');
  EXPECT_EQ(Check(" 12" + std::string(4, '\0') + "        " + "ab" + nul + nul), 0u);
  EXPECT_EQ(t.p.diagnosis.valueOddities, kOddNulPadded | kOddLayout);
  EXPECT_EQ(Check(" " + nul + nul + "  12" + "20240229" + "abcd"), BadFieldData);  // NULs before a number
  EXPECT_EQ(Check(" " + std::string(6, '\0') + "20240229" + "abcd"), BadFieldData);  // a field of NULs
  EXPECT_EQ(Check("     12" "2024022x" "abcd"), BadFieldData);   // a date no reader reads
  EXPECT_EQ(Check("     12" "20240229" "a" + nul + "cd"), BadCharData);  // NUL inside text
  EXPECT_EQ(BadAt("     12" "20240229" "a" + nul + "cd"), 17u);
}

// Zeros past a cut file's end read as NUL padding; the byte test, which
// finds where good data stops, still counts them, and a lost decimal point.
TEST_F(RecordTests, ByteTestCountsWhatReadersWouldStillRead) {
  Use(TableBuilder().Field("C", 'C', 4).Field("N", 'N', 6, 2));
  auto bytes = [&](const std::string& record) {
    return CheckRecordBytes(t.p, reinterpret_cast<const uint8_t*>(record.data()));
  };
  const std::string padded = std::string(" ab") + '\0' + '\0' + "  1.25";
  EXPECT_EQ(Check(padded), 0u);
  EXPECT_EQ(bytes(padded), BadCharData);
  EXPECT_EQ(Check(" abcd  1525"), 0u);
  EXPECT_EQ(bytes(" abcd  1525"), BadDecimalPoint);
  EXPECT_EQ(bytes(" abcd  1.25"), 0u);
  EXPECT_EQ(bytes("#abcd  1.25"), BadDeleteFlag);
  EXPECT_EQ(bytes(" abcd  1x25"), BadDecimalPoint);
}

// Text of tables that name their code page, and of tables that do not.
struct TextCase {
  const char* what;
  uint8_t languageDriver;
  uint32_t options;
  std::vector<std::string> names;  // one record each
  uint32_t damage;                 // of the worst record
};

TEST(RecordTextRules, CodePagesAndTheTableItself) {
  std::vector<std::string> ascii(30, "Smith   ");
  auto with = [&](std::vector<std::string> v, const std::string& odd) {
    v[7] = odd;
    return v;
  };
  const TextCase cases[] = {
      {"cp1252 letters pass", 0x03, 0, {"M\xfcller  ", "Ren\xe9    "}, 0},
      {"a byte cp1252 does not define, in one record of many", 0x03, 0, with(ascii, "M\x81ller  "), BadCharData},
      {"... in a table that uses it throughout (cp850 text)", 0x03, 0, {"M\x81ller  "}, 0},
      {"tabs and line breaks are text", 0, 0, {"a\tb\r\nc  "}, 0},
      {"control bytes stay damage", 0x03, 0, {"M\xfc\x01ler  "}, BadCharData},
      {"cp866 letters", 0x26, 0, {"\x8f\xe0\xa8\xa2\xa5\xe2  "}, 0},
      {"UTF-8 without a declaration", 0, 0, with(ascii, "M\xc3\xbcller "), 0},
      {"cut UTF-8 in a table of plain text", 0, 0, with(ascii, "M\xc3ller  "), BadCharData},
      {"one record with a letter the rest never use", 0, 0, with(ascii, "M\xfcller  "), BadCharData},
      {"the same letter in several records", 0, 0, {"M\xfcller  ", "Smith   ", "K\xfchn    ", "Lee     "}, 0},
      {"a table that writes such letters throughout", 0, 0, {"\xc1\xe8\xed\xe1    ", "\xd3\xf0\xe1\xf2    "}, 0},
      {"NUL padding at the end of text", 0, 0, {std::string("ab\0\0\0\0\0\0", 8)}, 0},
      {"a language switch keeps its set", 0x03, kOptGerman, {"M\x81ller  "}, 0},
      {"... and refuses what is not in it", 0x03, kOptGerman, {"M\xfcller  "}, BadCharData},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    t.p.OptionFlags = c.options;
    TableBuilder b;
    b.Field("NAME", 'C', 8);
    for (const std::string& name : c.names) b.Record(" " + name);
    std::vector<uint8_t> table = b.Build();
    table[29] = c.languageDriver;
    t.Put("T.DBF", table);
    ASSERT_EQ(t.Open("T.DBF"), 0);
    uint32_t damage = 0;
    for (const std::string& name : c.names) {
      const std::string record = " " + name;
      damage |= CheckRecord(t.p, reinterpret_cast<const uint8_t*>(record.data()));
    }
    EXPECT_EQ(damage, c.damage);
  }
}

// Some writers mark live records with 0x00: the table as a whole tells.
TEST(RecordTextRules, NulDeletionFlagsWhereTheWriterUsesThem) {
  const std::string nul(1, '\0');
  const struct {
    const char* what;
    std::vector<std::string> records;
    bool badFlag;
    bool nulFlags;  // the table's writer uses them
  } cases[] = {
      {"every record flagged 0x00", {nul + "ab12", nul + "cd34", "*ef56"}, false, true},
      {"one record flagged 0x00 among spaces", {" ab12", nul + "cd34", " ef56"}, true, false},
      {"a record of nothing but 0x00", {nul + "ab12", std::string(5, '\0'), nul + "ef56"}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    TableBuilder b;
    b.Field("NAME", 'C', 2).Field("QTY", 'N', 2);
    for (const std::string& record : c.records) b.Record(record);
    t.Put("T.DBF", b.Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    uint32_t damage = 0;
    for (const std::string& record : c.records)
      damage |= CheckRecord(t.p, reinterpret_cast<const uint8_t*>(record.data()));
    EXPECT_EQ(damage & BadDeleteFlag, c.badFlag ? BadDeleteFlag : 0u);
    if (!c.badFlag) EXPECT_EQ(damage, 0u);
    EXPECT_EQ((t.p.diagnosis.valueOddities & kOddNulFlags) != 0, c.nulFlags);
  }
}

// A number no reader parses is the writer's own form when it fills one field
// of most records byte for byte; damage does not repeat itself down a column.
TEST(RecordTextRules, ANumberFormTheWriterUsesThroughout) {
  const struct {
    const char* what;
    std::vector<std::string> marks;
    bool damaged;
  } cases[] = {
      {"every record", {"0   . ", "0   . ", "0   . ", "0   . "}, false},
      {"most records, the others sound", {"0   . ", " 12.50", "0   . ", "0   . ", "  1.00"}, false},
      {"one record of six", {"0   . ", " 12.50", "  3.00", "  1.00", "  2.00", " 10.00"}, true},
      {"too few records to tell", {"0   . ", "0   . "}, true},
      {"NULs alike in every record are still zeroed bytes",
       {std::string(6, '\0'), std::string(6, '\0'), std::string(6, '\0')}, true},
      {"another unparsed form, alike throughout", {"1.2.3 ", "1.2.3 ", "1.2.3 "}, false},
      {"unparsed numbers that differ from record to record", {"1.2.3 ", "4.5.6 ", "7.8.9 "}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    TableBuilder b;
    b.Field("CODE", 'C', 4).Field("MARK", 'N', 6, 2);
    for (const std::string& mark : c.marks) b.Record(" ABCD" + mark);
    t.Put("T.DBF", b.Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    uint32_t damage = 0;
    for (const std::string& mark : c.marks) {
      const std::string record = " ABCD" + mark;
      damage |= CheckRecord(t.p, reinterpret_cast<const uint8_t*>(record.data()));
    }
    EXPECT_EQ(damage != 0, c.damaged);
    if (!c.damaged) EXPECT_NE(t.p.diagnosis.valueOddities & kOddWriterForm, 0u);
  }
}

// A writer that puts its end mark over the last byte of the last record
// leaves the file ending at the count and the mark where padding was.
TEST(RecordTextRules, AnEndMarkOverTheLastRecordsPadding) {
  const struct {
    const char* what;
    std::string lastRecord;
    bool byteAfter;  // the file holds one more byte after the records
    bool damaged;
  } cases[] = {
      {"over padding, the file ending there", " Fairfax \x1a", false, false},
      {"over a letter", " Fairfaxe\x1a", false, true},
      {"with a byte after the records", " Fairfax \x1a", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    std::vector<uint8_t> table = TableBuilder().Field("NAME", 'C', 9).Record(" Arlington").Record(c.lastRecord).Build();
    table.resize(table.size() - 1);  // the builder's end mark
    if (c.byteAfter) table.push_back(kEofMark);
    t.Put("T.DBF", table);
    ASSERT_EQ(t.Open("T.DBF"), 0);
    const uint32_t damage = CheckRecord(t.p, reinterpret_cast<const uint8_t*>(c.lastRecord.data()));
    EXPECT_EQ(damage != 0, c.damaged);
    EXPECT_EQ((t.p.diagnosis.valueOddities & kOddEndMarkInRecord) != 0, !c.damaged);
  }
}

// Clipper keeps the high byte of a character field's width in the decimals
// byte; a table that needs it to fill its records is read so without the switch.
TEST(RecordTextRules, CharacterFieldsWiderThan255) {
  const std::string wide(300, 'a');
  const struct {
    const char* what;
    uint8_t decimals;  // of the character field
    uint16_t recordLength;
    uint32_t width;    // the character field's, as read
    bool damaged;
  } cases[] = {
      {"the widths fill the record only with both bytes", 1, 1 + 300 + 5, 300, false},
      {"a stray decimals byte where one byte fills the record", 1, 1 + 44 + 5, 44, false},
      {"neither fills it", 1, 1 + 300 + 6, 44, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    const std::string record = " " + wide.substr(0, c.recordLength - 6) + "    5";
    t.Put("T.DBF", TableBuilder().Field("NOTE", 'C', 44, c.decimals).Field("N", 'N', 5).RecordLength(c.recordLength)
                       .Record(record).Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    EXPECT_EQ(FieldWidth(t.p, 1), c.width);
    EXPECT_EQ(CheckRecord(t.p, reinterpret_cast<const uint8_t*>(record.data())) != 0, c.damaged);
  }
}

TEST(RecordTextRules, ACpgFileBesideTheTableNamesItsCodePage) {
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Field("NAME", 'C', 8).Record(" M\xfcller  ").Build());
  t.Put("T.CPG", Bytes("1252\r\n"));
  ASSERT_EQ(t.Open("T.DBF"), 0);
  const std::string letter = " M\xfcller  ", undefined = " M\x81ller  ";
  EXPECT_EQ(CheckRecord(t.p, reinterpret_cast<const uint8_t*>(letter.data())), 0u);
  EXPECT_EQ(CheckRecord(t.p, reinterpret_cast<const uint8_t*>(undefined.data())), BadCharData);
  EXPECT_EQ(t.p.diagnosis.text.codePage, 1252);
}

}  // namespace
}  // namespace vornhelm
