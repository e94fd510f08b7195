/*
 * Tests FixRecordBytes on one-field records of each type, checking the exact bytes after the fix
 * and whether CheckRecord then passes. Then tests FixCurrentRecord through the view on a
 * three-record table. It must fix only the record under the view, clear the record damage bits and
 * name the changed fields on the status line. Given an unknown field type, it must leave the
 * window as it was and mark the header corrupt.
 */
#include "repair/fix_record.h"

#include <gtest/gtest.h>

#include "diagnosis/record_tests.h"
#include "screens/fix_current_record.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

// One field of the given type after the deletion flag; the record is fixed
// in place and must then pass CheckRecord unless the fix had to leave a
// letter the options refuse.
struct FieldCase {
  const char* what;
  char type;
  uint8_t width, decimals;
  uint32_t options;
  std::string record;  // deletion flag and field
  std::string fixed;
  // False where the fix keeps a byte the options refuse, as the I-version case keeps a readable
  // byte above z.
  bool soundAfter = true;
};

TEST(FixRecordBytes, NoValueAReaderReadsChanges) {
  // Records holding NULs are built with an explicit length so that the NULs stay in them.
  const FieldCase cases[] = {
      {"end-of-file mark as deletion flag", 'C', 3, 0, 0, "\x1a" "abc", " abc"},
      {"null deletion flag", 'C', 3, 0, 0, std::string("\0abc", 4), " abc"},
      {"deleted record stays deleted", 'C', 3, 0, 0, "*abc", "*abc"},
      {"control bytes in a character field", 'C', 4, 0, 0, " a\x01" "b\x7f", " a b\x7f"},
      {"a tab stays, a bell goes", 'C', 4, 0, 0, " a\tb\x07", " a\tb "},
      {"letters of a code page stay beside a control byte", 'C', 4, 0, 0, " \xfc\x01\xe9" "a", " \xfc \xe9" "a"},
      {"UTF-8 stays beside a control byte", 'C', 4, 0, 0, " \xc3\xbc\x02" "a", " \xc3\xbc a"},
      {"I-version: a readable byte above z stays", 'C', 3, 0, kOptIVersion, " a{\x01", " a{ ", false},
      {"all graphics keeps box characters", 'C', 2, 0, kOptAllGraphics, " \xb3\x07", " \xb3 "},
      // (the full test, unlike the fix's, takes all graphics beside a language)
      {"a language set refuses a box character, the fix keeps it", 'C', 3, 0, kOptAllGraphics | kOptGerman,
       " \xe1\xb3x", " \xe1\xb3x"},
      {"all characters: only nulls go", 'C', 3, 0, kOptAllCharacters, std::string(" \x01\0\xff", 4), " \x01 \xff"},
      {"TRO graphics leaves the field alone", 'C', 2, 0, kOptTroGraphics, std::string(" \0\x01", 3),
       std::string(" \0\x01", 3)},
      {"an unreadable number becomes blank, not another number", 'N', 7, 2, 0, "   12x50", "        "},
      {"a number without its point is read as it is", 'N', 7, 2, 0, " 1234567", " 1234567"},
      {"a left-justified number stays", 'N', 7, 2, 0, " 12.50  ", " 12.50  "},
      {"an exponent stays", 'N', 8, 2, 0, "  1.5E+03", "  1.5E+03"},
      {"a plus sign stays", 'N', 6, 0, 0, "    +12", "    +12"},
      {"a NUL over a digit leaves nothing readable", 'N', 5, 2, 0, std::string(" 3\0.50", 6), "      "},
      {"NULs filling a numeric field become blank", 'N', 7, 2, 0, std::string(" \0\0\0\0\0\0\0", 8), "        "},
      {"NULs in front of a number become spaces", 'N', 6, 0, 0, std::string(" \0\0 -12", 7), "    -12"},
      {"NULs behind a left-justified number stay", 'N', 6, 0, 0, std::string(" 1234\0\0", 7),
       std::string(" 1234\0\0", 7)},
      {"asterisks only are kept", 'N', 4, 0, kOptAsterisk, " ****", " ****"},
      {"asterisks around digits are read as the digits, and stay", 'N', 4, 0, kOptAsterisk, " **12", " **12"},
      {"asterisks inside digits blank the field", 'F', 4, 0, 0, " 1*12", "     "},
      {"letters in a date blank the date", 'D', 8, 0, 0, " 2024AB12", "         "},
      {"a sound date stays", 'D', 8, 0, 0, " 20240229", " 20240229"},
      {"a block number with a foreign byte is blanked", 'M', 4, 0, 0, " 1a2\x01", "     "},
      {"logical", 'L', 1, 0, 0, " x", "  "},
      {"logical lower case", 'L', 1, 0, 0, " t", " t"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    t.p.OptionFlags = c.options;
    // A memo field needs the memo bit in the version byte for a valid header.
    t.Put("T.DBF", TableBuilder().Version(c.type == 'M' ? 0x83 : 0x03).Field("F", c.type, c.width, c.decimals)
                       .Record(c.record).Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    std::vector<uint8_t> record(c.record.begin(), c.record.end());
    // FixRecordBytes returns false only on a corrupt field rule, which none of these one-field
    // tables has.
    ASSERT_TRUE(FixRecordBytes(RecordTestRules(t.p, RuleSet::kValid), RecordTestRules(t.p, RuleSet::kFull), record));
    EXPECT_EQ(std::string(record.begin(), record.end()), c.fixed);
    // CheckRecord on the fixed bytes ties the fix to the diagnosis: the record passes unless
    // soundAfter says otherwise.
    EXPECT_EQ(CheckRecord(t.p, record.data()) == 0, c.soundAfter);
  }
}

// Three records with NAME C 6, PRICE N 7.2 and BORN D 8; the file's bytes are kept before any
// damage for the comparisons below.
struct Goods {
  Goods() {
    t.Put("T.DBF", TableBuilder().Field("NAME", 'C', 6).Field("PRICE", 'N', 7, 2).Field("BORN", 'D', 8)
                       .Row({"apple", "1.25", "20200131"}).Row({"pear", "10.50", "19991231"})
                       .Row({"plum", "3.00", "        "}).Build());
    EXPECT_EQ(t.Open("T.DBF"), 0);
    before = t.FileBytes("T.DBF");
  }
  // Byte offset of a record's deletion flag: a 32-byte header, 32 bytes per field descriptor for
  // three fields, a terminating byte, and 22 bytes per record (flag, 6, 7, 8). Record 2: 32 + 96 +
  // 1 + 22 = 151.
  size_t Start(uint32_t record) const { return 32 + 3 * 32 + 1 + size_t{record - 1} * 22; }
  TestProgram t;
  std::vector<uint8_t> before;
};

TEST(FixCurrentRecord, FixesTheRecordUnderTheViewAndNothingElse) {
  Goods g;
  std::vector<uint8_t> damaged = g.before;
  damaged[g.Start(2)] = 0;                      // deletion flag
  // PRICE 10.50 right-justified in 7 bytes is two spaces then 10.50, so its fifth byte is the
  // point; the x leaves no reader anything to read.
  damaged[g.Start(2) + 1 + 6 + 4] = 'x';        // the decimal point
  // The third byte of BORN.
  damaged[g.Start(2) + 1 + 6 + 7 + 2] = '/';    // inside the date
  g.t.Put("T.DBF", damaged);
  ASSERT_EQ(g.t.Open("T.DBF"), 0);
  // DataAreaShort is set beside the record bits to show that only the record damage bits and
  // EofInRecords are cleared.
  g.t.p.DamageFlags |= BadFieldData | EofInRecords | DataAreaShort;
  // Anywhere inside record 2.
  ViewGoTo(g.t.p, static_cast<uint32_t>(g.Start(2) + 9));
  EXPECT_EQ(FixCurrentRecord(g.t.p), 0);
  EXPECT_EQ(g.t.p.view.position, g.Start(2) + 1);
  EXPECT_TRUE(g.t.p.State(BufferDirty));
  EXPECT_EQ(g.t.p.DamageFlags & (RecordDamageMask | EofInRecords), 0u);
  EXPECT_TRUE(g.t.p.Damage(DataAreaShort));
  // NAME is not named: its bytes did not change, and the NUL deletion flag is no field.
  EXPECT_EQ(g.t.ui.log.back(), "status: Fix changed: PRICE BORN");
  // The window goes back to the file so that the file's bytes can be compared.
  ViewWriteBack(g.t.p, true);

  // The price no reader can read any more and the date become blank.
  std::vector<uint8_t> expected = g.before;
  // From the first byte of PRICE to the record's end all is blank; the flag is back to the space
  // it had.
  std::fill(expected.begin() + static_cast<long>(g.Start(2) + 7), expected.begin() + static_cast<long>(g.Start(2) + 22), ' ');
  const std::vector<uint8_t> after = g.t.FileBytes("T.DBF");
  ASSERT_EQ(after.size(), expected.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], expected[i]) << "offset " << i;
}

TEST(FixCurrentRecord, AnUnknownFieldTypeStopsWithoutAChange) {
  Goods g;
  // PRICE gets a type that no rule knows.
  g.t.p.file.fields[2]->SetType('Q');
  ++g.t.p.file.fieldGeneration;
  ViewGoTo(g.t.p, static_cast<uint32_t>(g.Start(1) + 1));
  // A copy of the window, to show that the fix left it as it was when it stopped.
  std::vector<uint8_t> buffer = g.t.p.view.dataBuffer;
  EXPECT_EQ(FixCurrentRecord(g.t.p), 1);
  EXPECT_EQ(g.t.ui.Dialogs().back(), "box: ERROR: header is corrupt.");
  EXPECT_FALSE(g.t.p.State(HeaderValid));
  EXPECT_TRUE(g.t.p.Damage(BadFieldType));
  // Nothing was fixed, so the window is not marked for writing.
  EXPECT_FALSE(g.t.p.State(BufferDirty));
  EXPECT_EQ(g.t.p.view.dataBuffer, buffer);
}

}  // namespace
}  // namespace vornhelm
