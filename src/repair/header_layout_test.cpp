/*
 * Table-driven tests of the header rules: width suggestions and the next-record trim, the
 * decimals, width, type and name checks, and the version entries. The version tests cover the
 * initial message for a kind and version byte, constructed header lengths, the list shown while
 * building and matching by text. One test writes headers in the Visual FoxPro and dBASE 7 layouts
 * and reopens the table behind them, to see it load as that dialect without header damage.
 */
#include "repair/header_layout.h"

#include <gtest/gtest.h>

#include "dbf/dialect.h"
#include "repair/header_versions.h"
#include "dbf/data_file_access.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// The text's bytes, with no terminator.
std::vector<uint8_t> B(const std::string& text) { return {text.begin(), text.end()}; }

// For "Bob Smith  X" the pair of spaces sits at 9 and 10, so the width is 11. "123" runs to the
// end with no byte after it, so there is no suggestion.
TEST(SuggestFieldWidth, ReadsTheRunOfSpacesOrTheDigits) {
  struct Case {
    const char* data;
    char letter;
    std::optional<uint32_t> width;
  } cases[] = {
      {"Alice     12.50", 'C', 10},       // up to the first byte after the double space
      {"Bob Smith  X", 'C', 11},          // a single space is part of the text
      {"Alice", 'C', std::nullopt},       // no double space in the data: no suggestion
      {"Alice   ", 'C', std::nullopt},    // spaces to the end: no byte after them
      {"   12.50T", 'N', 8},              // digits, points and spaces
      {"-5", 'N', 0},                     // a minus sign is another byte
      {"123", 'N', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SuggestFieldWidth(B(c.data), c.letter), c.width) << c.data;
}

// Only construction refuses a negative count. In both, the width - 2 check comes first, so 16
// decimals need a width of at least 18 to reach the 15 message.
TEST(HeaderValueChecks, DecimalsOfConstructionAndEditor) {
  EXPECT_EQ(ConstructionDecimalsError(-1, 8), "ERROR: Number entered cannot be negative.");
  EXPECT_EQ(ConstructionDecimalsError(2, 3), "ERROR: decimal place cannot be larger than field width - 2.");
  EXPECT_EQ(ConstructionDecimalsError(1, 3), "");
  EXPECT_EQ(ConstructionDecimalsError(16, 19), "ERROR: decimal place cannot be larger than 15.");
  EXPECT_EQ(EditorDecimalsError(3, 4), "ERROR: Decimal place cannot be larger than field width - 2.");
  EXPECT_EQ(EditorDecimalsError(16, 19), "ERROR: Decimal place cannot be larger than 15.");
  EXPECT_EQ(EditorDecimalsError(2, 8), "");
}

// 'G' shares the memo rule of width 10. The numeric cap is 19 and every other type's is 254.
TEST(HeaderValueChecks, WidthsByType) {
  struct Case {
    char type;
    int width;
    const char* error;
  } cases[] = {
      {'D', 9, "ERROR: Width must be 8 for date field."},
      {'D', 8, ""},
      {'L', 2, "ERROR: Width must be 1 for logical field."},
      {'M', 8, "ERROR: Width must be 10 for memo field."},
      {'G', 10, ""},
      {'N', 20, "ERROR: Field width entered too large."},
      {'N', 19, ""},
      {'C', 255, "ERROR: Field width entered too large."},
      {'C', 254, ""},
      {'C', 0, "ERROR: Number entered cannot less than 1."},
  };
  for (const Case& c : cases) EXPECT_EQ(EditorWidthError(c.type, c.width), c.error) << c.type << c.width;
}

// Case is ignored, and 'G' is refused by each kind tried even though the width check handles it.
TEST(HeaderValueChecks, TypesByFileKind) {
  for (char type : std::string("CDFLMNcdflmn")) EXPECT_TRUE(EditorTypeAccepted(kKindPlain, type)) << type;
  for (int kind : {kKindDbase2, kKindPlain, kKindFoxPro}) EXPECT_FALSE(EditorTypeAccepted(kind, 'G')) << kind;
  EXPECT_TRUE(EditorTypeAccepted(kKindDbase2, 'n'));
  EXPECT_FALSE(EditorTypeAccepted(kKindDbase2, 'D'));
  EXPECT_FALSE(EditorTypeAccepted(kKindPlain, 0));
}

TEST(HeaderValueChecks, FieldNamesGiveEveryMessage) {
  using V = std::vector<std::string>;
  EXPECT_EQ(FieldNameErrors("NAME", {"QTY"}), V{});
  EXPECT_EQ(FieldNameErrors("1NAME", {}), V{"ERROR: Field name must start with a letter."});
  EXPECT_EQ(FieldNameErrors("MY NAME", {}), V{"ERROR: Field name can have only letters, digits or underbar."});
  EXPECT_EQ(FieldNameErrors("QTY", {"QTY", "X", "QTY"}), (V{"ERROR: Duplicate field name.", "ERROR: Duplicate field name."}));
  EXPECT_EQ(FieldNameErrors("_A-B", {}),
            (V{"ERROR: Field name must start with a letter.",
               "ERROR: Field name can have only letters, digits or underbar."}));
}

// Kind 0 gives message 0, and a dialect argument moves kind 13 to entries of its own.
TEST(HeaderVersions, InitialEntryFollowsKindAndVersion) {
  struct Case {
    int kind;
    uint8_t version;
    int message;
  } cases[] = {{2, 0x02, 414}, {3, 0x83, 357}, {3, 0x03, 415}, {11, 0x8B, 359}, {11, 0x03, 417},
               {13, 0x83, 363}, {13, 0x03, 362}, {245, 0xF5, 360}, {245, 0x30, 418}, {0, 0x03, 0}};
  for (const Case& c : cases) EXPECT_EQ(InitialVersionMessage(c.kind, c.version), c.message) << c.kind;
  EXPECT_EQ(InitialVersionMessage(13, 0x30, TableDialect::kVisualFoxPro), 470);
  EXPECT_EQ(InitialVersionMessage(13, 0x04, TableDialect::kDbase7), 471);
  EXPECT_EQ(InitialVersionMessage(13, 0x8C, TableDialect::kDbase7), 472);
}

// 32 bytes of preamble, 32 per field and a one-byte terminator give 225 for six fields, and the
// two-byte-end kind adds one more. Visual FoxPro appends 263 bytes, and dBASE 7 has a 68-byte
// preamble and 48-byte descriptors.
TEST(HeaderVersions, ConstructedHeaderLengths) {
  EXPECT_EQ(ConstructedHeaderLength(kKindDbase4, 6), 225);
  EXPECT_EQ(ConstructedHeaderLength(kKindTwoByteEnd, 6), 226);
  EXPECT_EQ(ConstructedHeaderLength(kKindPlain, 0), 33);
  EXPECT_EQ(ConstructedHeaderLength(kKindTwoByteEnd, 0), 34);
  EXPECT_EQ(ConstructedHeaderLength(kKindPlain, 6, TableDialect::kVisualFoxPro), 32 + 6 * 32 + 1 + 263);
  EXPECT_EQ(ConstructedHeaderLength(kKindPlain, 6, TableDialect::kDbase7), 68 + 6 * 48 + 1);
}

// A header given a Visual FoxPro or dBASE 7 version is written in that
// dialect's layout, and the table it makes loads as that dialect, sound.
TEST(HeaderVersions, TodaysVersionsWriteTheirLayouts) {
  // The terminator follows the last of two descriptors: at 96 for Visual FoxPro and at 164 for
  // dBASE 7.
  struct {
    int message;
    TableDialect dialect;
    size_t terminatorAt;
  } cases[] = {{470, TableDialect::kVisualFoxPro, 32 + 2 * 32}, {471, TableDialect::kDbase7, 68 + 2 * 48}};
  for (const auto& c : cases) {
    TestProgram t;
    TableBuilder table;
    table.Field("NAME", 'C', 5).Field("QTY", 'N', 4).Row({"bolt", "12"}).Row({"nut", "7"});
    t.Put("T.DBF", table.Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    const VersionEntry* entry = nullptr;
    for (const VersionEntry& e : kVersionEntries)
      if (e.message == c.message) entry = &e;
    ASSERT_NE(entry, nullptr);
    ApplyVersionEntry(t.p, *entry);
    DbfHeader& h = t.p.file.workingHeader;
    // The length is set for two fields in the target dialect before the image is made, and the
    // image must match it exactly.
    h.headerLength = ConstructedHeaderLength(t.p.file.fileKind, 2, c.dialect);
    bool unknown = true;
    const std::vector<uint8_t> image = WrittenHeaderImage(t.p, unknown);
    ASSERT_EQ(image.size(), h.headerLength) << c.message;
    EXPECT_EQ(image[0], entry->version);
    EXPECT_EQ(image.at(c.terminatorAt), kHeaderTerminator) << c.message;
    std::vector<uint8_t> file = image;
    const std::vector<uint8_t> old = table.Build();
    // Skipping 97 bytes, the plain header of two fields, leaves the built records to append behind
    // the new header.
    file.insert(file.end(), old.begin() + 32 + 2 * 32 + 1, old.end());
    TestProgram back;
    back.Put("T.DBF", file);
    ASSERT_EQ(back.Open("T.DBF"), 0);
    EXPECT_EQ(back.p.file.layout.dialect, c.dialect) << c.message;
    // On reopening, neither header damage nor an oversized record count may be flagged.
    EXPECT_EQ(back.p.DamageFlags & (HeaderDamageMask | CountTooLarge), 0u) << c.message;
    EXPECT_EQ(back.p.file.fieldCount, 2);
  }
}

// Only the entry with version byte 0x02 is dropped while building, so 14 become 13.
TEST(HeaderVersions, ListLeavesOutDbase2WhileBuilding) {
  EXPECT_EQ(VersionEntries(true).size(), 14u);
  const std::vector<VersionEntry> building = VersionEntries(false);
  ASSERT_EQ(building.size(), 13u);
  for (const VersionEntry& e : building) EXPECT_NE(e.version, 0x02);
}

TEST(HeaderVersions, EqualTextsResolveInTheFixedOrder) {
  std::vector<std::string> texts;
  for (const VersionEntry& e : kVersionEntries) texts.push_back("text " + std::to_string(e.message));
  // 362 and 416 worded alike: 416 comes first in the matching order.
  texts[0] = texts[8] = "dBASE III";
  // EntryForText returns a pointer into the entries, or null when no text matches.
  const VersionEntry* entry = EntryForText("dBASE III", texts);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->message, 416);
  EXPECT_EQ(EntryForText("nothing", texts), nullptr);
}

// Each record is 10 bytes. For width 5 the test length is 10: flags stand at 10 and 20, and the
// end mark is the last byte at 30, while at 11 comes 'B', so 4 is returned. At width 4 the byte at
// 27 is 'f', so 4 stays.
TEST(WidthBeforeNextRecord, ALastFieldLeavesTheNextRecordsFlag) {
  // Records of 1 + 5 + 4 bytes: "Ann  " then "ab  ", the last field padded.
  const std::string three = " Ann  ab   Bob  cd   Cid  ef  \x1A";
  struct Case {
    std::string data;
    uint32_t offset, width, kept;
  } cases[] = {
      {three, 6, 5, 4},           // the proposal ran into the next flag: one less
      {three, 6, 4, 4},           // right already
      {three, 6, 1, 1},           // a width of one is left alone
      {" Ann  ab   Bob  cd  ", 6, 5, 4},  // the data ends inside a record: still seen
      {"*Ann  ab  *Bob  cd  ", 6, 5, 4},  // a deleted record's flag counts
      {" Ann  ab  XBob  cd  ", 6, 5, 5},  // no flag where the next record would begin
  };
  for (const Case& c : cases)
    EXPECT_EQ(WidthBeforeNextRecord(B(c.data), c.offset, c.width), c.kept) << c.data << " " << c.width;
}

}  // namespace
}  // namespace vornhelm
