// The layouts a table names beyond the classic ones, loaded from whole
// files: each table is judged by its own dialect's rules.
#include "dbf/header_tests_dialect.h"

#include <gtest/gtest.h>

#include <functional>

#include "diagnosis/record_tests.h"
#include "testing/dialect_tables.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Load keeps only these bits, so record damage and other flags stay out of the header cases.
constexpr uint32_t kReported = HeaderDamageMask | CountTooLarge;
constexpr size_t kBacklink = kTestBacklink;

std::string Binary(std::initializer_list<uint8_t> bytes) { return BinaryText(bytes); }
TableBuilder Vfp(uint8_t version = 0x30) { return VfpTable(version); }
std::vector<uint8_t> Dbase7(uint8_t version, std::vector<FieldSpec> fields, std::vector<std::string> records) {
  return Dbase7Table(version, fields, records);
}
std::vector<uint8_t> SoundDbase7(uint8_t version = 0x04) { return SoundDbase7Table(version); }

// The bytes are taken by value and the changed copy is returned, so a built table can be altered
// inline; at throws for an offset past the end.
std::vector<uint8_t> SetByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// What one load yields: header damage, the dialect and field count the loader chose, its notes,
// and the damage of record 1.
struct Loaded {
  uint32_t damage = 0;
  uint32_t recordDamage = 0;  // from the record test of record 1
  TableDialect dialect = TableDialect::kClassic;
  int fields = 0;
  TableNotes notes;
};

Loaded Load(std::vector<uint8_t> bytes, uint32_t options = 0) {
  TestProgram t;
  t.p.OptionFlags = options;
  t.Put("T.DBF", std::move(bytes));
  EXPECT_EQ(t.Open("T.DBF"), 0);
  // recordDamage starts at 0 and is filled below only when a first record can be read.
  Loaded out{t.p.DamageFlags & kReported, 0, t.p.file.layout.dialect, t.p.file.fieldCount, t.p.file.notes};
  const DbfHeader& h = t.p.file.workingHeader;
  const std::vector<uint8_t> file = t.FileBytes("T.DBF");
  // Record 1 is tested only when the header was accepted, the count is above zero and the file
  // holds the header plus one whole record, so &file[headerLength] stays in range.
  if (t.p.State(HeaderValid) && h.recordCount > 0 && file.size() >= h.headerLength + h.recordLength)
    out.recordDamage = CheckRecord(t.p, &file[h.headerLength]) & RecordDamageMask;
  return out;
}

struct Case {
  const char* what;
  std::function<std::vector<uint8_t>()> table;
  uint32_t damage;
  TableDialect dialect;
  int fields;
};

TEST(DialectHeaderTests, JudgeEachTableByItsOwnLayout) {
  const TableDialect vfp = TableDialect::kVisualFoxPro, seven = TableDialect::kDbase7,
                     four = TableDialect::kDbase4Family, classic = TableDialect::kClassic;
  // Each case builds its table, loads it, and compares header damage, dialect and, where the
  // version is known, the field count.
  const Case cases[] = {
      {"Visual FoxPro with backlink and binary fields", [] { return Vfp().Build(); }, 0, vfp, 5},
      {"0x31 and 0x32", [] { return Vfp(0x31).Build(); }, 0, vfp, 5},
      {"0x32", [] { return Vfp(0x32).Build(); }, 0, vfp, 5},
      // LibreOffice leaves the backlink out: the 0x0D still ends the descriptors.
      {"Visual FoxPro without backlink", [] { return Vfp().HeaderLength(32 + 5 * 32 + 1).Build(); }, 0, vfp, 5},
      {"Visual FoxPro type X", [] { return SetByte(Vfp().Build(), 32 + 11, 'X'); }, BadFieldType, vfp, 5},
      {"Visual FoxPro integer 5 wide",
       [] { return Vfp().Field("I", 'I', 5).HeaderLength(32 + 6 * 32 + 1 + kBacklink).RecordCount(0).Build(); },
       BadFieldType, vfp, 6},
      {"Visual FoxPro record length beside the widths", [] { return Vfp().RecordLength(40).RecordCount(0).Build(); },
       BadRecordLength, vfp, 5},
      // The scan reads the backlink's zeros as descriptors of no type.
      {"Visual FoxPro without 0x0D", [] { return SetByte(Vfp().Build(), 32 + 5 * 32, ' '); },
       NoHeaderEnd | BadFieldType, vfp, 13},
      {"Visual FoxPro control byte in a name", [] { return SetByte(Vfp().Build(), 33, 0x01); }, BadFieldName,
       vfp, 5},
      {"Visual FoxPro memo of four bytes, no FPT",
       [] {
         TableBuilder t;
         // The record is the flag byte and the four pointer bytes 7,0,0,0; with no memo file
         // beside it, the table still shows no damage.
         t.Version(0x30).Field("M", 'M', 4).HeaderLength(32 + 32 + 1 + kBacklink).Record(" " + Binary({7, 0, 0, 0}));
         // Byte 32 + 11 in the cases above is the first descriptor's type letter, which "type X"
         // overwrites.
         return t.Build();
       },
       0, vfp, 1},
      {"dBASE 7 with 0x04", [] { return SoundDbase7(); }, 0, seven, 4},
      {"dBASE 7 with memo, 0x8C", [] { return SoundDbase7(0x8C); }, 0, seven, 4},
      // A type the layout does not know: no dBASE 7 layout is seen, and 0x8C
      // is no version of the classic ones.
      {"dBASE 7 type X", [] { return SetByte(SoundDbase7(0x8C), 68 + 48 + 32, 'X'); }, BadVersion | NoHeaderEnd | BadFieldType, classic, 0},
      {"dBASE 7 autoincrement 3 wide",
       [] { return Dbase7(0x04, {{"ID", '+', 3}}, {" abc"}); }, BadFieldType, seven, 1},
      {"dBASE 7 memo field under 0x04",
       [] { return Dbase7(0x04, {{"NOTE", 'M', 10}}, {"           "}); }, MemoFlagMissing, seven, 1},
      // 0x04 with 32-byte descriptors is the dBASE IV layout some readers write.
      {"0x04 with 32-byte descriptors",
       [] { return TableBuilder().Version(0x04).Field("NAME", 'C', 3).Row({"abc"}).Build(); }, 0, four, 1},
      // perl XBase writes that layout with the memo bit.
      {"0x84 with 32-byte descriptors",
       [] { return TableBuilder().Version(0x84).Field("NAME", 'C', 3).Field("NOTE", 'M', 10).Row({"abc", ""}).Build(); },
       0, four, 2},
      {"dBASE IV SQL table", [] { return TableBuilder().Version(0x43).Field("A", 'C', 3).Row({"abc"}).Build(); },
       0, four, 1},
      {"dBASE IV SQL memo field", [] { return TableBuilder().Version(0x43).Field("A", 'M', 10).Build(); },
       MemoFlagMissing, four, 1},
      // FoxPro 2 writers that keep a backlink: the header length covers it.
      {"0x03 with a backlink",
       [] { return TableBuilder().Field("A", 'C', 3).HeaderLength(32 + 32 + 1 + kBacklink).Row({"abc"}).Build(); },
       0, classic, 1},
      {"0x03 with 262 bytes behind the 0x0D",
       [] { return TableBuilder().Field("A", 'C', 3).HeaderLength(32 + 32 + kBacklink).Row({"abc"}).Build(); },
       NoHeaderEnd | BadFieldName | BadFieldType, classic, 9},
      // python3-dbf's FoxPro tables without memo fields carry version 0.
      {"version 0 with a backlink",
       [] { return TableBuilder().Version(0).Field("A", 'C', 3).HeaderLength(32 + 32 + 1 + kBacklink).Row({"abc"}).Build(); },
       0, classic, 1},
      {"version 0 without", [] { return TableBuilder().Version(0).Field("A", 'C', 3).Row({"abc"}).Build(); },
       BadVersion, classic, 1},
      {"no fields", [] { return TableBuilder().RecordLength(1).Record(" ").Build(); }, 0, classic, 0},
      {"no fields, records 5 long", [] { return TableBuilder().RecordLength(5).Build(); }, BadFieldCount, classic, 0},
  };
  for (const Case& c : cases) {
    const Loaded l = Load(c.table());
    EXPECT_EQ(l.damage, c.damage) << c.what;
    EXPECT_EQ(l.dialect, c.dialect) << c.what;
    // With BadVersion the field count is not compared: "dBASE 7 type X" expects 0 and is not
    // checked against it.
    if (!(c.damage & BadVersion)) EXPECT_EQ(l.fields, c.fields) << c.what;
    // A table with no header damage must also pass the record test of its first record.
    if (c.damage == 0) EXPECT_EQ(l.recordDamage, 0u) << c.what;
  }
}

TEST(DialectHeaderTests, OddButValidHeadersAreNotedNotDamaged) {
  TableBuilder plain;
  plain.Field("NAME", 'C', 10).Field("QTY", 'N', 4).Row({"Smith", "12"});
  // Two 32-byte descriptors follow the 32-byte header record, so the terminator sits at 96.
  const size_t end = 32 + 2 * 32;
  struct Odd {
    const char* what;
    std::vector<uint8_t> table;
    uint32_t damage;
    // Points at the TableNotes flag the case expects to be set; nullptr cases check damage only.
    bool TableNotes::*note;
  };
  // Odd terminators, zero dates and code-page names only set a note; control bytes in a name, and
  // month 0 in a year that is not zero, are still damage.
  const Odd cases[] = {
      {"terminator 0x0A", SetByte(plain.Build(), end, 0x0A), 0, &TableNotes::oddTerminator},
      {"terminator 0x00", SetByte(plain.Build(), end, 0x00), 0, &TableNotes::oddTerminator},
      // The widths no longer fill the record: the header lost its end.
      {"terminator 0x0A, record length off", SetByte(TableBuilder(plain).RecordLength(20).Build(), end, 0x0A),
       NoHeaderEnd | CountTooLarge, nullptr},
      {"terminator 0x20", SetByte(plain.Build(), end, 0x20), NoHeaderEnd, nullptr},
      {"date of zeros", TableBuilder(plain).Date(0, 0, 0).Build(), 0, &TableNotes::zeroDate},
      {"month 0 of a year", TableBuilder(plain).Date(95, 0, 0).Build(), BadUpdateDate, nullptr},
      {"year byte 255", TableBuilder(plain).Date(255, 1, 1).Build(), 0, nullptr},
      {"UTF-8 field name", TableBuilder().Field("\xC3\xA4NDERUNG", 'C', 3).Row({"abc"}).Build(), 0,
       &TableNotes::codePageNames},
      {"UTF-8 cut by the name's end", TableBuilder().Field("ABCDEFGHI\xC3", 'C', 3).Build(), 0,
       &TableNotes::codePageNames},
      // Letters of a code page are letters, named by the driver byte or not.
      {"cp850 name, driver 0x02", SetByte(TableBuilder().Field("A\x8E", 'C', 3).Build(), 29, 0x02), 0,
       &TableNotes::codePageNames},
      {"cp850 name, no driver", TableBuilder().Field("A\x8E", 'C', 3).Build(), 0, &TableNotes::codePageNames},
      {"UTF-16 name with its byte-order mark", TableBuilder().Field("\xFF\xFEi", 'N', 10).Build(), 0,
       &TableNotes::codePageNames},
      {"control byte in a name, no driver", TableBuilder().Field("A\x01", 'C', 3).Build(), BadFieldName, nullptr},
      {"control byte in a name, driver 0x02", SetByte(TableBuilder().Field("A\x01\x8E", 'C', 3).Build(), 29, 0x02),
       BadFieldName, nullptr},
      {"dBASE II colon in a name",
       TableBuilder().Field("ZIP:CODE", 'C', 3).Field("B", 'C', 1).BuildDbase2(), 0, nullptr},
      {"dBASE II colon first", TableBuilder().Field(":A", 'C', 3).Field("B", 'C', 1).BuildDbase2(), BadFieldName,
       nullptr},
  };
  for (const Odd& c : cases) {
    const Loaded l = Load(c.table);
    EXPECT_EQ(l.damage, c.damage) << c.what;
    // Only an expected note is checked; a note set where none is expected does not fail the case.
    if (c.note) EXPECT_TRUE(l.notes.*c.note) << c.what;
  }
}

}  // namespace
}  // namespace vornhelm
