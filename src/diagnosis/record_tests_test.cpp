#include "diagnosis/record_tests.h"

#include <gtest/gtest.h>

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
      {"  12.500", BadDecimalPoint | BadFieldData},  // a digit at the point, a point elsewhere
      {"  -12.50", 0},
      {"12.50   ", BadFieldData},  // the space at the point position passes
      {"  +12.50", BadFieldData},
      {"  12a.50", BadFieldData},
      {"  12a450", BadFieldData | BadDecimalPoint},
  };
  for (const auto& c : cases) EXPECT_EQ(Check(std::string(" ") + c.field), c.damage) << c.field;
}

TEST_F(RecordTests, NumericFieldWithoutDecimalsRefusesAnyPoint) {
  Use(TableBuilder().Field("N", 'N', 5));
  EXPECT_EQ(Check("  1.5 "), BadFieldData);
  EXPECT_EQ(Check("   -15"), 0u);
}

TEST_F(RecordTests, AsteriskOption) {
  Use(Numeric82(), kOptAsterisk);
  EXPECT_EQ(Check(" ********"), 0u);
  EXPECT_EQ(Check(" ***12.50"), BadFieldData);
  EXPECT_EQ(Valid(" ********"), 1);  // no asterisk rule in the yes/no test
  TestProgram plain;
  plain.Put("T.DBF", Numeric82().RecordCount(0).Build());
  ASSERT_EQ(plain.Open("T.DBF"), 0);
  const std::string stars = " ********";
  EXPECT_EQ(CheckRecord(plain.p, reinterpret_cast<const uint8_t*>(stars.data())),
            BadFieldData | BadDecimalPoint);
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
  EXPECT_EQ(Slice("x?  12.50\x01a", 2, 9), 0);
  EXPECT_EQ(Slice("x?  12x50\x01a", 2, 9), 1);
  EXPECT_EQ(Slice("x?    *  \x01a", 2, 9), 0);  // "*" passes at the decimal point only
  EXPECT_EQ(Slice("x?  *  . \x01a", 2, 9), 1);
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
