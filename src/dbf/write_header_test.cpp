// The header as WriteHeader lays it out, and ParseHeaderImage reading it back.
#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "dos/faulty_dos.h"
#include "testing/dialect_tables.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// The first `length` bytes of a built file are the part WrittenHeaderImage has to reproduce byte
// for byte.
std::vector<uint8_t> HeaderOf(const std::vector<uint8_t>& file, size_t length) {
  return {file.begin(), file.begin() + static_cast<long>(length)};
}

// Each case opens a built table, checks the kind the open detected, and expects the written image
// to equal the file's own header. Lengths: the 32-byte prefix plus one 32-byte descriptor, then
// one or two terminator bytes, so dBASE IV and FoxPro give 65, while dBASE II gives 521.
TEST(WriteHeader, RewritesEveryLayoutAsRead) {
  struct {
    const char* what;
    std::vector<uint8_t> file;
    int kind;
    size_t headerLength;
  } cases[] = {
      {"two-byte end", TableBuilder().Field("A", 'C', 3).TwoByteTerminator().Row({"x"}).Build(), kKindTwoByteEnd,
       32 + 32 + 2},
      {"plain", TableBuilder().Field("A", 'C', 3).Row({"x"}).Build(), kKindPlain, 32 + 32 + 1},
      {"dBASE IV", TableBuilder().Version(0x8B).Field("A", 'C', 3).Row({"x"}).Build(), kKindDbase4, 65},
      {"FoxPro", TableBuilder().Version(0xF5).Field("A", 'C', 3).Row({"x"}).Build(), kKindFoxPro, 65},
      {"dBASE II", TableBuilder().Field("A", 'C', 3).Field("B", 'N', 4, 1).Field("C", 'L', 1).Row({"x", "1.5", "T"}).BuildDbase2(),
       kKindDbase2, 521},
  };
  for (auto& c : cases) {
    TestProgram t;
    t.Put("T.DBF", c.file);
    ASSERT_EQ(t.Open("T.DBF"), 0) << c.what;
    EXPECT_EQ(t.p.file.fileKind, c.kind) << c.what;
    // `unknown` starts true so that the check below proves WrittenHeaderImage clears it.
    bool unknown = true;
    EXPECT_EQ(WrittenHeaderImage(t.p, unknown), HeaderOf(c.file, c.headerLength)) << c.what;
    EXPECT_FALSE(unknown);
  }
}

// In this layout the descriptors begin at offset 8. With three of them at 16 bytes each, the
// terminator lands at 8 + 48 = 56, and bytes 57..520 are all zero: 464 bytes.
TEST(WriteHeader, DbaseTwoHeaderEndsAtOffset521) {
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Field("A", 'C', 3).Field("B", 'C', 1).Field("C", 'C', 1).BuildDbase2());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  bool unknown = false;
  const std::vector<uint8_t> image = WrittenHeaderImage(t.p, unknown);
  ASSERT_EQ(image.size(), 521u);
  EXPECT_EQ(image[8 + 48], kHeaderTerminator);
  EXPECT_TRUE(std::all_of(image.begin() + 57, image.end(), [](uint8_t b) { return b == 0; }));  // 464 zeros
}

// Question #48 has default 1. Answering No leaves the file unchanged although the count in memory
// changed and HeaderDirty was set. Answering Yes changes byte 4 alone, the low byte of the record
// count, to 7.
TEST(WriteHeader, AsksBeforeWritingTheInputAndKeepsItWhenDeclined) {
  const auto file = TableBuilder().Field("A", 'C', 3).Row({"x"}).Build();
  TestProgram t;
  t.Put("T.DBF", file);
  ASSERT_EQ(t.Open("T.DBF"), 0);
  t.p.file.workingHeader.recordCount = 7;
  t.p.SetState(HeaderDirty);
  t.ui.confirmAnswers = {kConfirmNo};
  CloseDataFile(t.p);
  EXPECT_EQ(t.ui.Dialogs().back(), "confirm #48 default 1 -> 0");
  EXPECT_EQ(t.FileBytes("T.DBF"), file);

  ASSERT_EQ(t.Open("T.DBF"), 0);
  t.p.file.workingHeader.recordCount = 7;
  t.p.SetState(HeaderDirty);
  t.ui.confirmAnswers = {kConfirmYes};
  CloseDataFile(t.p);
  auto expected = file;
  expected[4] = 7;
  EXPECT_EQ(t.FileBytes("T.DBF"), expected);
}

// Field type 'X' leaves HeaderValid false, so question #47 is asked with default 0. Escape (-1)
// makes WriteHeader return nonzero, and HeaderDirty ends up cleared.
TEST(WriteHeader, InvalidHeaderNeedsConsentAndShortWriteKeepsItDirty) {
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Field("A", 'X', 3).Row({"x"}).Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  ASSERT_FALSE(t.p.State(HeaderValid));
  t.p.SetState(HeaderDirty);
  t.ui.confirmAnswers = {kConfirmEscape};
  EXPECT_NE(WriteHeader(t.p, t.p.file.workHandle, false), 0);
  EXPECT_EQ(t.ui.Dialogs().back(), "confirm #47 default 0 -> -1");
  EXPECT_FALSE(t.p.State(HeaderDirty));

  // q shares t's handle and UI. HeaderValid spares it the question, so the write itself is
  // reached, and zero fields keep the image small. The first write then gets only 10 bytes
  // through, box #35 appears even with `silent`, and HeaderDirty stays set.
  FaultyDos faulty(t.dos);
  Program q(faulty, t.ui);
  q.file.workHandle = t.p.file.workHandle;
  q.file.fileKind = kKindPlain;
  q.file.fieldCount = 0;
  q.SetState(HeaderDirty | HeaderValid);
  faulty.ShortWriteNth(1, 10);
  EXPECT_NE(WriteHeader(q, q.file.workHandle, true), 0);
  EXPECT_EQ(t.ui.Dialogs().back(), "box #35");
  EXPECT_TRUE(q.State(HeaderDirty));
}

// Record length is 1 + 3 + 4 = 8 and the header is 32 + 64 + 1 = 97 bytes. A count of 9 asks for
// 97 + 72 bytes, while the file holds two records, so the recheck returns 0 but flags
// CountTooLarge.
TEST(ParseHeaderImage, TakesTheEditedBytesAndRecheckTestsThem) {
  TestProgram t;
  auto file = TableBuilder().Field("A", 'C', 3).Field("B", 'N', 4).Row({"x", "1"}).Row({"y", "2"}).Build();
  t.Put("T.DBF", file);
  ASSERT_EQ(t.Open("T.DBF"), 0);
  file[4] = 9;        // record count
  // The first descriptor starts at 32, and its 11 name bytes come before the type byte. The test
  // expects that field at fields[1].
  file[32 + 11] = 'D';  // first field becomes a date
  ParseHeaderImage(t.p, file.data(), 97);
  EXPECT_EQ(t.p.file.workingHeader.recordCount, 9u);
  EXPECT_EQ(t.p.file.fields[1]->Type(), 'D');
  EXPECT_EQ(LoadHeader(t.p, LoadMode::kRecheck), 0);
  EXPECT_TRUE(t.p.Damage(CountTooLarge));  // tested against the file size, nothing read

  // (99 - 32) % 32 = 3, so the descriptor area does not divide into whole descriptors.
  file[8] = 32 + 64 + 3;  // remainder 3: the parse stops without a flag
  ParseHeaderImage(t.p, file.data(), 97);
  EXPECT_FALSE(t.p.Damage(NoHeaderEnd));
  file[8] = 32 + 64 + 1;
  file[96] = 0x00;
  ParseHeaderImage(t.p, file.data(), 97);
  EXPECT_TRUE(t.p.Damage(NoHeaderEnd));
}

// A Visual FoxPro or dBASE 7 header edited as bytes is read in its layout.
TEST(ParseHeaderImage, ReadsTodaysLayoutsAsTheyAre) {
  // Each table is parsed at the header length its open found. The dialect is kept, the field count
  // comes out as 4 for dBASE 7 and 5 for Visual FoxPro, and the written image equals the edited
  // bytes.
  for (const std::vector<uint8_t>& table : {VfpTable().Build(), SoundDbase7Table(0x04)}) {
    TestProgram t;
    std::vector<uint8_t> file = table;
    t.Put("T.DBF", file);
    ASSERT_EQ(t.Open("T.DBF"), 0);
    const TableDialect dialect = t.p.file.layout.dialect;
    file[4] = 9;  // record count
    const size_t length = t.p.file.workingHeader.headerLength;
    ParseHeaderImage(t.p, file.data(), length);
    EXPECT_EQ(t.p.file.workingHeader.recordCount, 9u);
    EXPECT_EQ(t.p.file.fieldCount, dialect == TableDialect::kDbase7 ? 4 : 5);
    EXPECT_EQ(t.p.file.layout.dialect, dialect);
    EXPECT_EQ(LoadHeader(t.p, LoadMode::kRecheck), 0);
    EXPECT_TRUE(t.p.Damage(CountTooLarge));
    bool unknown = true;
    std::vector<uint8_t> expected(file.begin(), file.begin() + static_cast<ptrdiff_t>(length));
    EXPECT_EQ(WrittenHeaderImage(t.p, unknown), expected);
  }
}

// For a 'C' field, Width(true) takes the decimals byte as the high byte: 0x01 * 256 + 0x2C = 300.
// Width(false), or any other type, gives the width byte alone: 44.
TEST(FieldDescriptor, ClipperWidthUsesTheDecimalsByte) {
  FieldDescriptor d;
  d.SetType('C');
  d.SetWidth(0x2C);
  d.SetDecimals(0x01);
  EXPECT_EQ(d.Width(true), 300u);
  EXPECT_EQ(d.Width(false), 44u);
  d.SetType('N');
  EXPECT_EQ(d.Width(true), 44u);
}

}  // namespace
}  // namespace vornhelm

namespace vornhelm {
namespace {

// A header written back keeps the layout the table was read in: the
// backlink or the properties behind the 0x0D, dBASE 7's 48-byte
// descriptors and long names; only what changed in memory changes.
TEST(WriteHeader, KeepsTheLayoutOfItsDialect) {
  // The backlink is placed after five 32-byte descriptors and the terminator, at 32 + 160 + 1 =
  // 193.
  std::vector<uint8_t> vfp = VfpTable().Build();
  const std::string backlink = "..\\DATA\\SHOP.DBC";
  std::copy(backlink.begin(), backlink.end(), vfp.begin() + 32 + 5 * 32 + 1);
  vfp[32 + 18] = 0x06;  // flags of the first field: nullable, binary
  struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {{"Visual FoxPro", vfp},
               {"dBASE 7", SoundDbase7Table(0x04)},
               {"FoxPro backlink", TableBuilder().Version(0xF5).Field("A", 'C', 3).HeaderLength(32 + 32 + 1 + 263).Row({"x"}).Build()}};
  for (auto& c : cases) {
    TestProgram t;
    t.Put("T.DBF", c.file);
    ASSERT_EQ(t.Open("T.DBF"), 0) << c.what;
    const size_t length = t.p.file.workingHeader.headerLength;
    t.p.file.workingHeader.recordCount = 7;
    bool unknown = true;
    // Only the record count changed in memory, so the expected image differs from the file at byte
    // 4 alone.
    std::vector<uint8_t> expected = HeaderOf(c.file, length);
    expected[4] = 7;
    EXPECT_EQ(WrittenHeaderImage(t.p, unknown), expected) << c.what;
    EXPECT_FALSE(unknown);
  }
}

// In dBASE 7 the first 48-byte descriptor starts at 68, so field 2's slot begins at 116. The image
// must differ from the file only in the three name bytes written there.
TEST(WriteHeader, DbaseSevenNamesChangeInTheirOwnSlot) {
  TestProgram t;
  const std::vector<uint8_t> file = SoundDbase7Table(0x04);
  t.Put("T.DBF", file);
  ASSERT_EQ(t.Open("T.DBF"), 0);
  t.p.file.fields[2]->SetName("KEY");
  t.p.file.fields[2]->SetWidth(4);
  bool unknown = true;
  const std::vector<uint8_t> image = WrittenHeaderImage(t.p, unknown);
  std::vector<uint8_t> expected = HeaderOf(file, t.p.file.workingHeader.headerLength);
  ASSERT_EQ(image.size(), expected.size());
  const size_t slot = 68 + 48;
  expected[slot] = 'K';
  expected[slot + 1] = 'E';
  expected[slot + 2] = 'Y';
  EXPECT_EQ(image, expected);
  // The 15-byte name of field 1 stays whole.
  EXPECT_EQ(std::string(image.begin() + 68, image.begin() + 68 + 15), "LONGER_THAN_TEN");
}

}  // namespace
}  // namespace vornhelm
