/*
 * Tests the memo reader against memo files built in memory for the three dialects. Each test
 * builds a memo file with BuildMemoFile, opens a table whose records hold pointer text through
 * MemoTable, and calls the reader. The returned offset is then turned back into text with m.Text.
 * Message boxes are checked through the logged dialogs, and the reader's state through p.memo.
 */
#include "memo/memo_reader.h"

#include <gtest/gtest.h>

#include "memo/memo_layout.h"
#include "testing/memo_table.h"

namespace vornhelm {
namespace {

// Message boxes appear in the dialog log with this prefix.
const std::string kBox = "box: ";

// Turns pointer text into the bytes OpenMemoFromPointer takes.
std::vector<uint8_t> Span10(const std::string& s) { return {s.begin(), s.end()}; }

TEST(MemoReader, ReadsEachLayoutByPointer) {
  for (const MemoDialect dialect : {MemoDialect::kDbase3, MemoDialect::kDbase4, MemoDialect::kFoxPro}) {
    // With 64-byte blocks, the 603-byte middle memo spans several blocks, which exercises the
    // reads behind the first block.
    const BuiltMemoFile memo = BuildMemoFile(dialect, 64, {"first memo", std::string(600, 'x') + "end", "third"});
    MemoTable m(VersionFor(dialect), memo.bytes, {MemoPointerText(memo.blocks[1])});
    ASSERT_EQ(m.Open(), 0);
    Program& p = m.t.p;
    ASSERT_TRUE(p.State(MemoOpen));
    EXPECT_FALSE(p.Damage(MemoDamaged));
    const uint32_t text = OpenMemoFromPointer(p, Span10(MemoPointerText(memo.blocks[1])));
    EXPECT_EQ(m.Text(text), std::string(600, 'x') + "end");
    EXPECT_EQ(p.memo.currentBlock, int32_t(memo.blocks[1]));
    EXPECT_EQ(m.Text(NextMemo(p)), "third");
    // dBASE III has no block signature, so PreviousMemo lands one block back from "third", inside
    // the long memo, and shows only its tail.
    EXPECT_EQ(m.Text(PreviousMemo(p)), dialect == MemoDialect::kDbase3 ? std::string(88, 'x') + "end"
                                                                      : std::string(600, 'x') + "end")
        << "dBASE III steps back one block, into the longer memo";
    // No dialog may start with "box", so no message box was raised anywhere in the walk.
    for (const std::string& d : m.t.ui.Dialogs()) EXPECT_NE(d.rfind("box", 0), 0u) << d;
  }
}

TEST(MemoReader, BadPointersKeepThePreviousMemo) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"kept", std::string(100, 'o')});
  MemoTable m(0xF5, memo.bytes, {MemoPointerText(memo.blocks[0])});
  ASSERT_EQ(m.Open(), 0);
  Program& p = m.t.p;
  const uint32_t first = OpenMemoFromPointer(p, Span10(MemoPointerText(memo.blocks[0])));
  // Rounds the file size up to whole 64-byte blocks. For example, a 700-byte file gives
  // (700+63)/64 = 11, and 11 × 64 = 704 lies past the end.
  const uint32_t endBlock = uint32_t(memo.bytes.size() + 63) / 64;
  struct Case {
    std::string pointer, message;
  } cases[] = {
      {"          ", kMemoBadPointer},
      {MemoPointerText(endBlock), kMemoBadPointer},
      {MemoPointerText(2147483647), kMemoBadPointer},  // no wrap into the file
      {MemoPointerText(memo.blocks[1] + 1), kMemoBadBlock},  // inside a memo, no signature
  };
  // Each case is a blank field, a block at the file's end, the largest block number, or a block
  // inside a memo without a signature.
  for (const Case& c : cases) {
    m.t.ui.log.clear();
    EXPECT_EQ(m.Text(OpenMemoFromPointer(p, Span10(c.pointer))), "kept") << c.pointer;
    // The failed read puts the current block back on the memo that was shown before.
    EXPECT_EQ(p.memo.currentBlock, int32_t(memo.blocks[0]));
    // Exactly one message box, with the case's text, is raised per bad pointer.
    EXPECT_EQ(m.t.ui.Dialogs(), std::vector<std::string>{kBox + c.message}) << c.pointer;
  }
  // Headed dialects put the text behind the block header, so its offset is the header size.
  EXPECT_EQ(first, kMemoBlockHeader);
}

TEST(MemoReader, Dbase3EndMarks) {
  std::string longMemo(1600, 'a');
  const std::string unended(2100, 'b');
  // 512-byte blocks hold the 1600-byte memo and its end mark in blocks 1–4 and the 2100-byte memo
  // in blocks 5–9, so the third memo starts at block 10.
  std::vector<uint8_t> bytes = BuildMemoFile(MemoDialect::kDbase3, 512, {longMemo, unended, "x\x1Ay"}).bytes;
  // Clipper ends a memo at its first 0x00 instead.
  MemoTable m(0x83, bytes, {MemoPointerText(1)});
  ASSERT_EQ(m.Open(), 0);
  Program& p = m.t.p;
  EXPECT_EQ(m.Text(OpenMemoFromPointer(p, Span10(MemoPointerText(1)))), longMemo);
  // Without an end mark in its first 2048 bytes a memo shows 1536 of them.
  EXPECT_EQ(m.Text(OpenMemoFromPointer(p, Span10(MemoPointerText(5)))), std::string(1536, 'b'));
  // The buffer behind the 1536 shown bytes is zero.
  EXPECT_EQ(p.memo.buffer[1536], 0);
  // With the Clipper option the text runs to the first zero byte, so 0x1A bytes are kept as text,
  // including the two the built file holds after "y".
  p.OptionFlags |= kOptClipper;
  EXPECT_EQ(m.Text(OpenMemoFromPointer(p, Span10(MemoPointerText(10)))), "x\x1Ay\x1A\x1A");
}

TEST(MemoReader, LongAndShortHeadedMemos) {
  const std::string big(70000, 'f');
  const BuiltMemoFile fox = BuildMemoFile(MemoDialect::kFoxPro, 64, {big});
  MemoTable m(0xF5, fox.bytes, {MemoPointerText(8)});
  ASSERT_EQ(m.Open(), 0);
  const uint32_t text = OpenMemoFromPointer(m.t.p, Span10(MemoPointerText(8)));
  // The length comes from the block header, even though the buffer keeps far less.
  EXPECT_EQ(m.t.p.memo.textLength, 70000);
  const auto& buffer = m.t.p.memo.buffer;
  // Only the first 2040 text bytes stay in the buffer, followed by a zero.
  EXPECT_EQ(std::string(buffer.begin() + text, buffer.begin() + text + 2040), std::string(2040, 'f'));
  EXPECT_EQ(buffer[text + 2040], 0);

  // A length field far beyond the file reads what is there and no more.
  std::vector<uint8_t> lying = fox.bytes;
  // Leaves 100 bytes behind block 8: the block header and 92 bytes of text.
  lying.resize(8 * 64 + 100);
  // Makes the header's length field far larger than the file.
  lying[8 * 64 + 4] = 0x7F;
  MemoTable l(0xF5, lying, {MemoPointerText(8)});
  ASSERT_EQ(l.Open(), 0);
  const uint32_t t2 = OpenMemoFromPointer(l.t.p, Span10(MemoPointerText(8)));
  EXPECT_EQ(l.t.p.memo.buffer[t2 + 91], 'f');
  EXPECT_EQ(l.t.p.memo.buffer[t2 + 92], 0);

  // The 100-byte memo fits inside its 512-byte block, while the 600-byte one needs the read behind
  // its first block.
  const BuiltMemoFile db4 = BuildMemoFile(MemoDialect::kDbase4, 512, {std::string(100, 'd'), std::string(600, 'e')});
  MemoTable d(0x8B, db4.bytes, {MemoPointerText(1)});
  ASSERT_EQ(d.Open(), 0);
  EXPECT_EQ(d.Text(OpenMemoFromPointer(d.t.p, Span10(MemoPointerText(1)))), std::string(100, 'd'));
  EXPECT_EQ(d.Text(OpenMemoFromPointer(d.t.p, Span10(MemoPointerText(2)))), std::string(600, 'e'));
}

TEST(MemoReader, FrozenReadsKeepTheTextAsStored) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"a\r\nb\x8D\x0A" "c"});
  MemoTable m(0xF5, memo.bytes, {MemoPointerText(8)});
  ASSERT_EQ(m.Open(), 0);
  Program& p = m.t.p;
  // Carriage returns and 0x8D become spaces, and line feeds stay.
  EXPECT_EQ(m.Text(OpenMemoFromPointer(p, Span10(MemoPointerText(8)))), "a \nb \nc");
  p.SetState(ViewerFrozen);
  EXPECT_EQ(m.Text(OpenMemoFromPointer(p, Span10(MemoPointerText(8)))), "a\r\nb\x8D\nc");
}

TEST(MemoReader, StepsStayInsideTheFile) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"one", "two"});
  std::vector<uint8_t> bytes = memo.bytes;
  // Adds ten 64-byte blocks without a memo signature that NextMemo must pass over.
  bytes.resize(bytes.size() + 640, 0x55);  // trailing blocks that start no memo
  MemoTable m(0xF5, bytes, {MemoPointerText(8)});
  ASSERT_EQ(m.Open(), 0);
  Program& p = m.t.p;
  OpenMemoFromPointer(p, Span10(MemoPointerText(8)));
  EXPECT_EQ(m.Text(PreviousMemo(p)), "one");  // nothing before the first memo
  EXPECT_EQ(m.Text(NextMemo(p)), "two");
  // NextMemo finds no memo start in the trailing blocks and goes back to the saved block.
  EXPECT_EQ(m.Text(NextMemo(p)), "two");  // nothing behind the last one
  EXPECT_EQ(p.memo.currentBlock, int32_t(memo.blocks[1]));

  // A header whose block size is 0 reads nothing, and steps nowhere.
  std::vector<uint8_t> zero = memo.bytes;
  // Zeroing bytes 6 and 7 gives the header a block size of 0.
  zero[6] = zero[7] = 0;
  MemoTable z(0xF5, zero, {MemoPointerText(8)});
  ASSERT_EQ(z.Open(), 0);
  EXPECT_TRUE(z.t.p.Damage(MemoDamaged));
  EXPECT_EQ(z.t.p.memo.currentBlock, 8);
  NextMemo(z.t.p);
  PreviousMemo(z.t.p);
  // With a block size of 0, both steps skip their search, so the current block stays at 8.
  EXPECT_EQ(z.t.p.memo.currentBlock, 8);
}

}  // namespace
}  // namespace vornhelm
