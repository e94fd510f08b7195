/*
 * Checks the memo layout functions and the scan helpers against fixed bytes and file sizes. It
 * covers the atol-like pointer reading with its 32-bit wrap, the signatures and announced lengths
 * of each dialect, block stepping, and the next free block that repair writes, down to the header
 * bytes it touches. It also checks the dialect-dependent scan limits, the order in which pointer
 * characters are judged, and the exact text of the report lines and heading.
 */
#include "memo/memo_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "memo/memo_scan.h"

namespace vornhelm {
namespace {

// Copies every byte of the string, so the cases built with an explicit length of 10 keep their
// embedded NUL.
std::vector<uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }

TEST(MemoPointerValue, ReadsLikeTheProgramAlwaysHas) {
  // The ten-digit cases wrap in 32 bits: 2147483648 is 2^31, which reads as INT32_MIN, and
  // 4294967297 is 2^32 + 1, which reads as 1. The NUL case stops as a C string would, giving 12,
  // and a leading sign is honoured, so "-0005" reads as -5.
  struct Case {
    std::string field;
    int32_t value;
  } cases[] = {
      {"          ", 0},
      {"      1234", 1234},
      {"  12 34   ", 12},            // digits up to the first non-digit
      {"1234      ", 1234},
      {"2147483648", INT32_MIN},     // ten digits wrap in 32 bits
      {"4294967297", 1},
      {std::string("   12\0 34 ", 10), 12},
      {"     -0005", -5},
      {"abc       ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MemoPointerValue(B(c.field)), c.value) << c.field;
  EXPECT_EQ(FormatMemoPointer(1234), "      1234");
  // The largest unsigned value fills all ten characters, so no pointer ever needs an eleventh.
  EXPECT_EQ(FormatMemoPointer(4294967295u), "4294967295");
}

TEST(MemoLayout, SignaturesAndHeaderLengthsAreDecodedByteByByte) {
  // The length bytes 00 01 11 70, read big-endian, are 0x00011170 = 65536 + 4464 = 70000.
  const std::vector<uint8_t> fox = {0, 0, 0, 1, 0x00, 0x01, 0x11, 0x70};  // 70 000
  const std::vector<uint8_t> db4 = {0xFF, 0xFF, 0x08, 0x00, 108, 0, 0, 0};
  EXPECT_TRUE(HasMemoSignature(MemoDialect::kFoxPro, fox));
  EXPECT_FALSE(HasMemoSignature(MemoDialect::kDbase4, fox));
  EXPECT_TRUE(HasMemoSignature(MemoDialect::kDbase4, db4));
  EXPECT_FALSE(HasMemoSignature(MemoDialect::kDbase3, db4));
  // dBASE III needs no signature, so even an empty block may start a memo.
  EXPECT_TRUE(StartsMemo(MemoDialect::kDbase3, {}));
  // Three bytes cannot hold the four-byte signature, so the check fails instead of reading past
  // the span.
  EXPECT_FALSE(HasMemoSignature(MemoDialect::kFoxPro, std::span(fox).first(3)));
  EXPECT_EQ(HeaderTextLength(MemoDialect::kFoxPro, fox), 70000);
  EXPECT_EQ(HeaderTextLength(MemoDialect::kDbase4, db4), 100);
  // Lengths that no memo can have read as empty rather than as negative sizes.
  EXPECT_EQ(HeaderTextLength(MemoDialect::kDbase4, std::vector<uint8_t>{0xFF, 0xFF, 8, 0, 4, 0, 0, 0}), 0);
  // FF FF FF FF does not fit a signed 32-bit length, so it reads as 0.
  EXPECT_EQ(HeaderTextLength(MemoDialect::kFoxPro, std::vector<uint8_t>{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}), 0);
  EXPECT_EQ(MemoBytesWanted(600), 608u);
  // 2047 is under the limit, so the 8 header bytes come on top: 2055. Only a text of 2048 or more
  // is capped at 2048 bytes in all.
  EXPECT_EQ(MemoBytesWanted(2047), 2055u);
  EXPECT_EQ(MemoBytesWanted(70000), 2048u);
}

TEST(MemoLayout, BlockSteps) {
  // MemoStep never returns less than 1, so a walk always advances. 513 bytes need 2 blocks of 512,
  // and 1536 needs exactly 3.
  EXPECT_EQ(MemoStep(0, 512), 1);
  EXPECT_EQ(MemoStep(512, 512), 1);
  EXPECT_EQ(MemoStep(513, 512), 2);
  EXPECT_EQ(MemoStep(1536, 512), 3);
  // Unlike MemoStep, an empty text occupies no block. 65 bytes round up to 2 blocks of 64.
  EXPECT_EQ(MemoBlocksOccupied(0, 64), 0);
  EXPECT_EQ(MemoBlocksOccupied(65, 64), 2);
  // 512 / 64 = 8 blocks of memo header. 512 / 1024 rounds down to 0, and a block size of 0 would
  // divide by zero; both are raised to 1.
  EXPECT_EQ(LowestStepBlock(64), 8);
  EXPECT_EQ(LowestStepBlock(1024), 1);
  EXPECT_EQ(LowestStepBlock(0), 1);
}

// dBASE III and IV round the size up to whole blocks: 10300 / 512 gives 20.1, so 21, and 10300 /
// 1024 gives 11. FoxPro gives 101 both for exactly 100 blocks of 64 and for 6401 bytes.
TEST(MemoRepairHeader, NextFreeBlockLiesBehindTheLastOccupiedBlock) {
  struct Case {
    MemoDialect dialect;
    uint32_t size, block, next;
  } cases[] = {
      {MemoDialect::kDbase3, 10240, 512, 20},
      {MemoDialect::kDbase3, 10300, 512, 21},
      {MemoDialect::kFoxPro, 6400, 64, 101},  // one more even for whole blocks
      {MemoDialect::kFoxPro, 6401, 64, 101},
      {MemoDialect::kDbase4, 10240, 512, 20},
      // A partial last block holds the end of a memo: the next memo goes behind it.
      {MemoDialect::kDbase4, 10300, 512, 21},
      {MemoDialect::kDbase4, 10300, 1024, 11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RepairedNextFreeBlock(c.dialect, c.size, c.block), c.next) << c.size << "/" << c.block;

  // The header is filled with 0xEE so that any byte the write leaves alone stays visible. The next
  // free block 101 = 0x65 goes big-endian into bytes 0–3, and the block size 64 = 0x0040 into
  // bytes 6–7.
  std::vector<uint8_t> fox(512, 0xEE);
  WriteRepairedHeader(MemoDialect::kFoxPro, fox, 101, 64);
  EXPECT_EQ(std::vector<uint8_t>(fox.begin(), fox.begin() + 9),
            (std::vector<uint8_t>{0, 0, 0, 0x65, 0xEE, 0xEE, 0x00, 0x40, 0xEE}));
  std::vector<uint8_t> db4(512, 0xEE);
  // dBASE IV stores 21 little-endian in bytes 0–3 and the block size 512 = 0x0200 little-endian in
  // bytes 20–21. Bytes 4 and 22 stay untouched.
  WriteRepairedHeader(MemoDialect::kDbase4, db4, 21, 512);
  EXPECT_EQ(std::vector<uint8_t>(db4.begin(), db4.begin() + 5), (std::vector<uint8_t>{21, 0, 0, 0, 0xEE}));
  EXPECT_EQ(db4[20], 0x00);
  EXPECT_EQ(db4[21], 0x02);
  EXPECT_EQ(db4[22], 0xEE);
}

// The lowest block lies behind the 512-byte memo header: 512 / 64 = 8, and 6 for 100-byte blocks.
// The highest depends on the dialect: 64050 / 100 gives 640 for FoxPro, 10300 / 512 gives 19 for
// dBASE IV, and a dBASE IV file of 100 bytes has no memo block at all, hence -1.
TEST(MemoScanLimits, FollowTheDialect) {
  struct Case {
    MemoDialect dialect;
    uint32_t size, block;
    int64_t lowest, highest;
  } cases[] = {
      {MemoDialect::kDbase3, 1235 * 512 + 512, 512, 1, 1235},
      {MemoDialect::kDbase3, 1235 * 512 + 100, 512, 1, 1235},
      {MemoDialect::kFoxPro, 64000, 64, 8, 999},
      {MemoDialect::kFoxPro, 64000, 100, 6, 639},
      {MemoDialect::kFoxPro, 64050, 100, 6, 640},
      {MemoDialect::kFoxPro, 64000, 1024, 1, 62},
      {MemoDialect::kDbase4, 10300, 512, 1, 19},
      {MemoDialect::kDbase4, 100, 512, 1, -1},  // no block but the header
  };
  for (const Case& c : cases) {
    const MemoScanLimits l = ScanLimits(c.dialect, c.size, c.block);
    EXPECT_EQ(l.lowest, c.lowest) << c.size << "/" << c.block;
    EXPECT_EQ(l.highest, c.highest) << c.size << "/" << c.block;
  }
}

TEST(MemoScanPointerTest, CharacterAndRangeTestsInTheirOrder) {
  // With these limits, blocks 8 through 1234 are valid. Block 5 therefore lies below the range and
  // 1235 beyond it.
  const MemoScanLimits limits{8, 1234};
  struct Case {
    std::string field;
    PointerProblem problem;
    int32_t block;
  } cases[] = {
      {"      1234", PointerProblem::kNone, 1234},
      {"      1235", PointerProblem::kBeyondEnd, 0},
      {"  12  34  ", PointerProblem::kInterveningSpace, 0},
      {"1234      ", PointerProblem::kInterveningSpace, 0},
      {"          ", PointerProblem::kNone, 0},
      {std::string("   12\0    ", 10), PointerProblem::kNull, 0},
      {"    12A   ", PointerProblem::kIllegalCharacter, 0},
      {"2147483648", PointerProblem::kIllegalValue, 0},
      {"         5", PointerProblem::kIllegalValue, 0},
      {"         8", PointerProblem::kNone, 8},
  };
  for (const Case& c : cases) {
    // The -7 start value shows that every case writes the block out. A problem, or an all-blank
    // field, leaves it at 0.
    int32_t block = -7;
    EXPECT_EQ(TestPointerCharacters(B(c.field), limits, block), c.problem) << c.field;
    EXPECT_EQ(block, c.block) << c.field;
  }
}

// A report line is the record number right-aligned in 12 characters, two spaces, the field name
// padded to 10, two spaces, then the problem text. In the second case the name is cut to 10
// characters, so "LONGFIELDNA" shows as "LONGFIELDN".
TEST(MemoScanReport, LinesAreFormattedAsTheListingHasThem) {
  EXPECT_EQ(ProblemLine(7, "NOTES", PointerProblem::kBeyondEnd),
            "           7  NOTES       Pointer points beyond end of memo file");
  EXPECT_EQ(ProblemLine(123456789012u % 4294967296u, "LONGFIELDNA", PointerProblem::kNull).substr(12, 14),
            "  LONGFIELDN  ");
  // The heading prints the table name without its extension, then ".DBF:", a 55-byte rule, the
  // column titles and three underlines of 10, 10 and 46 bytes, with each line ending in CR LF.
  const std::string heading = ScanReportHeading("CUST.DBF");
  EXPECT_EQ(heading.substr(0, 47), "Listing of memo field problems in the file CUST");
  EXPECT_NE(heading.find(".DBF:\r\n" + std::string(55, '\xC4') + "\r\n    Record #  Memo Field  Problem\r\n  " +
                         std::string(10, '\xC4') + "  " + std::string(10, '\xC4') + "  " + std::string(46, '\xC4') +
                         "\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vornhelm
