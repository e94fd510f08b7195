/*
 * Tests the memo pull-down through MemoMenuAction and the TextHolds match on a small table whose
 * memo pointers MemoTable builds. The Editor fixture adds four helpers. OnRecord places the viewer
 * at a record start, and Do sends one pull-down code. Shown reads the memo last put on show, and
 * LastStatus picks the newest non-empty status text out of the UI log. The tests cover refusals
 * before the window exists, stepping and storing a block, and a search that finds, wraps round and
 * returns.
 */
#include "screens/memo_editor.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "memo/memo_reader.h"
#include "testing/memo_table.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

// Every memo command except Show field names gives this box while no memo window is open; the
// first test checks it for each of them.
const std::string kNeedWindow = "box: You must first select the show Field names command";

struct Editor : MemoTable {
  explicit Editor(const BuiltMemoFile& memo, const std::vector<std::string>& pointers)
      : MemoTable(0xF5, memo.bytes, pointers) {}
  // The viewer on record `r`, as the record editor leaves it.
  void OnRecord(uint32_t r) {
    // Record r starts at headerLength + 1 + (r - 1) * recordLength; with a 100-byte header and
    // 15-byte records, record 2 is at 100 + 1 + 15 = 116.
    const DbfHeader& h = t.p.file.workingHeader;
    ViewGoTo(t.p, h.headerLength + 1 + (r - 1) * h.recordLength);
  }
  std::string Shown() const { return Text(t.p.memo.lastText); }
  int Do(int code) { return MemoMenuAction(t.p, false, code); }
  std::string LastStatus() const {
    // Walks the log from its end and matches the prefix with rfind at 0, skipping bare "status: "
    // entries so a later cleared line does not hide the last real text.
    for (auto it = t.ui.log.rbegin(); it != t.ui.log.rend(); ++it)
      if (it->rfind("status: ", 0) == 0 && *it != "status: ") return it->substr(8);
    return "";
  }
};

// Record 2 holds a blank pointer, so Show field names refuses it with kMemoBadPointer but still
// enters MemoView, which lets Previous and Next step the memo file from there.
TEST(MemoEditor, StoresTheBlockOnShowIntoABlankedPointer) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"alpha", std::string(130, 'b'), "gamma"});
  Editor e(memo, {MemoPointerText(memo.blocks[0]), MemoPointerText(0), MemoPointerText(memo.blocks[2])});
  ASSERT_EQ(e.Open(), 0);
  for (const int code : {kMemoSearch, kMemoPrevious, kMemoNext, kMemoSearchAgain, kMemoStoreBlock}) {
    e.t.ui.log.clear();
    EXPECT_EQ(e.Do(code), -1);
    EXPECT_EQ(e.t.ui.Dialogs(), std::vector<std::string>{kNeedWindow});
  }
  e.OnRecord(2);
  e.t.ui.log.clear();
  e.Do(kMemoShowFieldNames);
  EXPECT_EQ(e.t.ui.Dialogs(), std::vector<std::string>{std::string("box: ") + kMemoBadPointer});
  EXPECT_TRUE(e.t.p.State(MemoView));
  e.Do(kMemoPrevious);
  EXPECT_EQ(e.Shown(), "alpha");
  e.Do(kMemoNext);
  EXPECT_EQ(e.Shown(), std::string(130, 'b'));
  e.Do(kMemoStoreBlock);
  EXPECT_TRUE(e.t.p.State(BufferDirty));
  const std::vector<uint8_t> before = e.t.FileBytes("T.DBF");
  // The NOTES field of record 2 in the file bytes: 15 bytes per record (flag, NAME, NOTES) and
  // NOTES 5 bytes into its record.
  const uint32_t field = e.t.p.file.workingHeader.headerLength + 15 + 5;
  EXPECT_EQ(std::string(before.begin() + field, before.begin() + field + 10), MemoPointerText(0))
      << "nothing reaches the file before the write-back";
  // Close is the one code that returns 1, and it ends MemoView as well.
  EXPECT_EQ(e.Do(kMemoClose), 1);
  EXPECT_FALSE(e.t.p.State(MemoView));
  ViewWriteBack(e.t.p, true);
  const std::vector<uint8_t> after = e.t.FileBytes("T.DBF");
  EXPECT_EQ(std::string(after.begin() + field, after.begin() + field + 10), MemoPointerText(memo.blocks[1]));
}

TEST(MemoEditor, SearchFindsWrapsAndComesBack) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"alpha", "beta\r\nneedle", "gamma"});
  Editor e(memo, {MemoPointerText(memo.blocks[1])});
  ASSERT_EQ(e.Open(), 0);
  e.OnRecord(1);
  e.Do(kMemoShowFieldNames);
  // The memo's carriage return shows as a space in the text on show.
  ASSERT_EQ(e.Shown(), "beta \nneedle");
  // Only the memo on show holds it: a new search finds it at once.
  e.t.ui.inputAnswers = {"needle"};
  e.Do(kMemoSearch);
  EXPECT_EQ(e.LastStatus(), "Found");
  EXPECT_EQ(e.t.p.memo.currentBlock, int32_t(memo.blocks[1]));
  // Again: through the rest of the file, round from the start, and back.
  e.Do(kMemoSearchAgain);
  EXPECT_EQ(e.LastStatus(), "no match");
  EXPECT_EQ(e.t.p.memo.currentBlock, int32_t(memo.blocks[1]));
  EXPECT_EQ(e.Shown(), "beta \nneedle");
  e.t.ui.inputAnswers = {"alp"};
  e.Do(kMemoSearch);
  EXPECT_EQ(e.LastStatus(), "Found");
  EXPECT_EQ(e.Shown(), "alpha");
  EXPECT_FALSE(e.t.p.State(ViewerFrozen));
  // Esc at the search prompt abandons the search; the memo found before, block 0's, stays current.
  e.t.ui.inputAnswers = {"\x1b"};
  e.Do(kMemoSearch);
  EXPECT_EQ(e.t.p.memo.currentBlock, int32_t(memo.blocks[0]));
}

// Matching is byte for byte and case-sensitive, a needle cut off by the end of the text fails, and
// an empty needle never matches.
TEST(MemoEditor, TextHoldsWholeMatchesOnly) {
  const std::string text = "abcdef";
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_TRUE(TextHolds(bytes, "def"));
  EXPECT_FALSE(TextHolds(bytes.first(5), "def"));
  EXPECT_FALSE(TextHolds(bytes, "Abc"));
  EXPECT_FALSE(TextHolds(bytes, ""));
}

}  // namespace
}  // namespace vornhelm
