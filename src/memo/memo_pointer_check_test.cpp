// Memo pointers past the memo file's end, in ten digits and in four binary
// bytes, and memo repair on a Visual FoxPro table.
#include "memo/memo_pointer_check.h"

#include <gtest/gtest.h>

#include "memo/memo_reader.h"
#include "memo/memo_repair.h"
#include "testing/memo_builder.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// The least significant byte comes first, the layout of a Visual FoxPro binary pointer.
std::string Le32Text(uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  return out;
}

TEST(MemoPointerCheck, CountsRecordsWhosePointerLiesPastTheFile) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"one", std::string(100, 'x')});
  // The first block wholly past the file's end.
  const uint32_t blocks = static_cast<uint32_t>((memo.bytes.size() + 63) / 64);
  const BuiltMemoFile shortLast = BuildMemoFile(MemoDialect::kFoxPro, 64, {"one", std::string(100, 'x'), "two"});
  struct Case {
    const char* what;
    std::vector<uint8_t> table;
    uint32_t bad;
    // A null pointer means the case uses the shared `memo` file.
    const BuiltMemoFile* memo = nullptr;  // the one above when none
  } cases[] = {
      {"ten digits, one past the end",
       TableBuilder().Version(0xF5).Field("NOTE", 'M', 10)
           .Row({MemoPointerText(memo.blocks[0])}).Row({MemoPointerText(blocks)}).Row({MemoPointerText(0)}).Build(),
       1},
      {"binary, Visual FoxPro",
       TableBuilder().Version(0x30).Field("NOTE", 'M', 4).HeaderLength(32 + 32 + 264)
           .Record(" " + Le32Text(memo.blocks[1])).Record(" " + Le32Text(blocks + 40)).Record(" " + Le32Text(0))
           .Record(" " + Le32Text(blocks - 1)).Build(),
       1},
      {"all inside", TableBuilder().Version(0xF5).Field("NOTE", 'M', 10).Row({MemoPointerText(memo.blocks[1])}).Build(),
       0},
      // Writers do not pad the file to a whole block after the last memo.
      {"the last block, which the file holds only in part",
       TableBuilder().Version(0xF5).Field("NOTE", 'M', 10).Row({MemoPointerText(shortLast.blocks[2])}).Build(), 0,
       &shortLast},
  };
  // Each case gets a fresh TestProgram. The expected counts are 1 for `blocks`, 1 for `blocks +
  // 40`, and 0 for a pointer of 0 or `blocks - 1`.
  for (const Case& c : cases) {
    TestProgram t;
    t.Put("T.DBF", c.table);
    t.Put("T.FPT", c.memo ? c.memo->bytes : memo.bytes);
    ASSERT_EQ(t.Open("T.DBF"), 0) << c.what;
    ASSERT_TRUE(t.p.State(MemoOpen)) << c.what;
    EXPECT_EQ(CountPointersPastMemoEnd(t.p), c.bad) << c.what;
  }
}

TEST(MemoPointerCheck, MemoRepairMendsAVisualFoxProMemoHeader) {
  BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"one", std::string(100, 'x')});
  // This zeroes the next-free-block bytes, which the open must report as damage.
  std::fill(memo.bytes.begin(), memo.bytes.begin() + 4, 0);
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Version(0x30).Field("NOTE", 'M', 4).HeaderLength(32 + 32 + 264)
                     .Record(" " + Le32Text(memo.blocks[0])).Build());
  t.Put("T.FPT", memo.bytes);
  ASSERT_EQ(t.Open("T.DBF"), 0);
  ASSERT_TRUE(t.p.Damage(MemoDamaged));
  EXPECT_EQ(MemoRepair(t.p), 0);
  EXPECT_FALSE(t.p.Damage(MemoDamaged));
  // Repair sets the next free block to the file size rounded up to whole 64-byte blocks.
  EXPECT_EQ(t.p.memo.nextFreeBlock, (memo.bytes.size() + 63) / 64);
}

// The memo reader takes a Visual FoxPro pointer as the four bytes it is.
TEST(MemoPointerCheck, ReaderOpensAVisualFoxProMemoByItsBinaryPointer) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"first memo", "second memo"});
  TestProgram t;
  t.Put("T.DBF", TableBuilder().Version(0x30).Field("NOTE", 'M', 4).HeaderLength(32 + 32 + 264)
                     .Record(" " + Le32Text(memo.blocks[1])).Build());
  t.Put("T.FPT", memo.bytes);
  ASSERT_EQ(t.Open("T.DBF"), 0);
  // A four-byte M field in a 0x30 table is recognised as a memo field.
  ASSERT_EQ(t.p.file.memoFields, std::vector<int>{1});
  const std::string pointer = Le32Text(memo.blocks[1]);
  // The four raw bytes are passed as they stand. The returned offset locates the 11 bytes of
  // "second memo" in the buffer, and currentBlock becomes the pointer's block.
  const uint32_t text = OpenMemoFromPointer(t.p, std::span(reinterpret_cast<const uint8_t*>(pointer.data()), 4));
  EXPECT_EQ(t.p.memo.currentBlock, static_cast<int32_t>(memo.blocks[1]));
  EXPECT_EQ(std::string(t.p.memo.buffer.begin() + text, t.p.memo.buffer.begin() + text + 11), "second memo");
}

}  // namespace
}  // namespace vornhelm
