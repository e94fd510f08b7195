// The header tests as LoadHeader runs them on whole files.
#include "dbf/header_tests.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Load compares only header damage plus CountTooLarge, which a load can report while still
// accepting the header.
constexpr uint32_t kReported = HeaderDamageMask | CountTooLarge;

// Two fields, NAME and AMOUNT, and one row: the sound table that most cases change in one place.
TableBuilder Plain() {
  TableBuilder t;
  t.Field("NAME", 'C', 10).Field("AMOUNT", 'N', 8, 2).Row({"Smith", "12.50"});
  return t;
}

// A table with n one-byte character fields.
TableBuilder WithFields(int n) {
  TableBuilder t;
  for (int i = 0; i < n; ++i) t.Field("F" + std::to_string(i), 'C', 1);
  return t;
}

// The bytes are taken by value and the changed copy is returned; at throws for an offset past the
// end.
std::vector<uint8_t> SetByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

uint32_t Load(std::vector<uint8_t> bytes, uint32_t options = 0) {
  TestProgram t;
  t.p.OptionFlags = options;
  t.Put("T.DBF", std::move(bytes));
  // Open returns 0 even for damaged tables; faults show only in DamageFlags.
  EXPECT_EQ(t.Open("T.DBF"), 0);
  return t.p.DamageFlags & kReported;
}

struct Case {
  const char* what;
  std::function<std::vector<uint8_t>()> table;
  uint32_t options;
  uint32_t damage;
};

TEST(HeaderTests, FindTheirFaultsInOrder) {
  // 128 one-byte fields give 32 + 128 * 32 + 2 = 4130 bytes with the two-byte terminator, so 4131
  // is one byte over. The terminator of Plain sits at 32 + 64. 0x8E fails under kOptSpanish
  // because the Spanish set holds only 0xA5.
  const Case cases[] = {
      {"sound table", [] { return Plain().Build(); }, 0, 0},
      // An unknown version is still tested like a dBASE III header.
      {"version 0x99", [] { return SetByte(Plain().Build(), 0, 0x99); }, 0, BadVersion},
      {"4130-byte header passes dBASE III", [] { return WithFields(128).TwoByteTerminator().Build(); }, 0, 0},
      {"4131-byte header is too long",
       [] { return WithFields(128).TwoByteTerminator().HeaderLength(4131).Build(); }, 0,
       BadHeaderSize | NoHeaderEnd},
      // Out of range, the walk covers entries 0..16 and looks for the end after them.
      {"129 fields need a larger dialect", [] { return WithFields(129).Build(); }, 0,
       BadHeaderSize | BadFieldCount | NoHeaderEnd},
      {"version 0x8B brings the dBASE IV limits",
       [] { return WithFields(200).Version(0x8B).Build(); }, 0, 0},
      {"FoxPro option", [] { return WithFields(255).Build(); }, kOptFoxPro, 0},
      {"remainder 3 has no terminator",
       [] { return Plain().HeaderLength(32 + 2 * 32 + 3).Build(); }, 0, NoHeaderEnd},
      // (0x0A and 0x00 there end a header whose fields fill the record: no damage.)
      {"terminator missing", [] { return SetByte(Plain().Build(), 32 + 64, 0x20); }, 0, NoHeaderEnd},
      // A table without fields (0x0D at 32, records of the flag alone) is sound.
      {"no descriptors", [] { return TableBuilder().RecordLength(1).Build(); }, 0, 0},
      {"record length 0", [] { return Plain().RecordLength(0).Build(); }, 0, BadRecordLength},
      {"record length 4002", [] { return Plain().RecordLength(4002).Build(); }, 0, BadRecordLength},
      {"record length 4002 under Clipper", [] { return Plain().RecordLength(4002).RecordCount(0).Build(); },
       kOptClipper, 0},
      {"space and digit in a name", [] { return TableBuilder().Field("A B1", 'C', 3).Build(); }, 0, 0},
      // A letter of some code page; a language switch judges by its own set.
      {"0x8E in a name", [] { return TableBuilder().Field("A\x8E", 'C', 3).Build(); }, 0, 0},
      {"0x8E in a name, German", [] { return TableBuilder().Field("A\x8E", 'C', 3).Build(); }, kOptGerman, 0},
      {"0x8E in a name, French", [] { return TableBuilder().Field("A\x8E", 'C', 3).Build(); }, kOptFrench, 0},
      {"0x8E in a name, Spanish", [] { return TableBuilder().Field("A\x8E", 'C', 3).Build(); }, kOptSpanish,
       BadFieldName},
      {"_ and control bytes, dBASE IV", [] { return TableBuilder().Field("_\x01\x02", 'C', 3).Build(); },
       kOptDbase4, 0},
      {"_ and control bytes", [] { return TableBuilder().Field("_\x01\x02", 'C', 3).Build(); }, 0,
       BadFieldName},
      {"N 5 wide with 5 decimals", [] { return TableBuilder().Field("N", 'N', 5, 5).Build(); }, 0,
       BadFieldType},
      {"N 5 wide with 4 decimals", [] { return TableBuilder().Field("N", 'N', 5, 4).Build(); }, 0, 0},
      {"L 2 wide", [] { return TableBuilder().Field("L", 'L', 2).Build(); }, 0, BadFieldType},
      {"D 6 wide", [] { return TableBuilder().Field("D", 'D', 6).Build(); }, 0, 0},
      {"type X", [] { return TableBuilder().Field("X", 'X', 6).Build(); }, 0, BadFieldType},
      {"memo field without memo bit", [] { return TableBuilder().Field("M", 'M', 10).Build(); }, 0,
       MemoFlagMissing},
      {"count too large leaves the header valid", [] { return Plain().RecordCount(5).Build(); }, 0,
       CountTooLarge},
      {"month 13", [] { return Plain().Date(99, 13, 1).Build(); }, 0, BadUpdateDate},
      {"day 32", [] { return Plain().Date(99, 1, 32).Build(); }, 0, BadUpdateDate},
      {"April 31", [] { return Plain().Date(99, 4, 31).Build(); }, 0, BadUpdateDate},
      {"29 February", [] { return Plain().Date(99, 2, 29).Build(); }, 0, 0},
      {"day 0", [] { return Plain().Date(99, 5, 0).Build(); }, 0, 0},
      // The load ends at the unreadable descriptor: the date goes unreported.
      {"descriptor cut off",
       [] {
         // The bad date would be damage, but cutting at 32 + 40 leaves the second descriptor only
         // 8 bytes long, so the load stops with BadHeaderSize alone; a count of 0 keeps
         // CountTooLarge out.
         auto bytes = Plain().Date(99, 13, 40).RecordCount(0).NoEofMark().Build();
         bytes.resize(32 + 40);
         return bytes;
       },
       0, BadHeaderSize},
      {"dBASE II sound", [] { return TableBuilder().Field("A", 'C', 3).Field("B", 'N', 4).BuildDbase2(); }, 0,
       0},
      {"dBASE II one field", [] { return TableBuilder().Field("A", 'C', 3).BuildDbase2(); }, 0, BadFieldCount},
      {"dBASE II digit in a name",
       [] { return TableBuilder().Field("A1", 'C', 3).Field("B", 'C', 1).BuildDbase2(); }, 0, BadFieldName},
      {"dBASE II date type",
       [] { return TableBuilder().Field("A", 'D', 8).Field("B", 'C', 1).BuildDbase2(); }, 0, BadFieldType},
      {"dBASE II record length 1002",
       [] { return TableBuilder().Field("A", 'C', 3).Field("B", 'C', 1).RecordLength(1002).BuildDbase2(); },
       0, BadRecordLength},
  };
  // Each case loads its own table with its own option bits.
  for (const Case& c : cases) EXPECT_EQ(Load(c.table(), c.options), c.damage) << c.what;
}

TEST(HeaderTests, ClipperHeaderOf32801BytesHolds1024Fields) {
  TestProgram t;
  t.p.OptionFlags = kOptClipper;
  t.Put("T.DBF", WithFields(1024).Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  // 32 + 1024 * 32 + 1 = 32801: the header record, 1024 descriptors and one terminator, accepted
  // under kOptClipper.
  EXPECT_EQ(t.p.file.workingHeader.headerLength, 32801);
  EXPECT_EQ(t.p.file.fieldCount, 1024);
  EXPECT_EQ(t.p.file.fileKind, kKindPlain);
  EXPECT_TRUE(t.p.State(HeaderValid));
}

TEST(HeaderTests, NameBytesOfEachLanguage) {
  EXPECT_TRUE(NameByteAccepted(0xA5, kOptSpanish));
  EXPECT_FALSE(NameByteAccepted(0xA5, kOptGerman));
  EXPECT_TRUE(NameByteAccepted(0x86, kOptPortuguese));
  // 0xA8 is only in the French set, so one of the two bits is enough.
  EXPECT_TRUE(NameByteAccepted(0xA8, kOptFrench | kOptGerman));  // any selected language will do
  // With no language bits, no byte is accepted, not even 0x8E, which the French and German sets
  // hold.
  EXPECT_FALSE(NameByteAccepted(0x8E, 0));
}

}  // namespace
}  // namespace vornhelm
