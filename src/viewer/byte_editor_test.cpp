/*
 * Scenario tests for the byte editor. Each builds a two-field table file and opens it in an
 * EditorHarness. It queues keys and clicks on the scripted terminal and runs ByteEditor until the
 * queued Escape. It then checks the screen as captured while a given event was read, the cursor
 * and window state, and the bytes left in the in-memory file. Expected positions are 1-based
 * offsets derived from the sizes below.
 */
#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "viewer/editor_harness.h"
#include "viewer/editors.h"
#include "viewer/editor_screen.h"

namespace vornhelm {
namespace {

// 32 bytes, then 32 per field descriptor, then one closing byte: 97. The first record byte is
// therefore position 98.
constexpr uint32_t kHeader = 32 + 2 * 32 + 1;  // two fields
constexpr uint32_t kFirst = kHeader + 1;
// One byte ahead of the NAME (10) and AGE (3) widths. n records plus the end mark make a file of
// 97 + 14n + 1 bytes, e.g. 4 298 for 300.
constexpr uint32_t kRecord = 14;
// The view window is framed at row 5, column 0, so its first inner cell is row 6, column 1. Its
// inside is 16 rows of 64 bytes, a page of 1 024.
constexpr int kViewRow = 6, kViewColumn = 1;  // the view window's inside
constexpr int kStatusRow = 23;

std::vector<uint8_t> Table(int records, uint8_t version = 0x03) {
  TableBuilder table;
  table.Version(version);
  table.Field("NAME", 'C', 10).Field("AGE", 'N', 3);
  for (int i = 0; i < records; ++i) table.Row({"n" + std::to_string(i % 1000), std::to_string(i % 1000)});
  return table.Build();
}

struct ByteEditorRun : EditorHarness {
  explicit ByteEditorRun(std::vector<uint8_t> bytes) : original(std::move(bytes)) {
    Put("T.DBF", original);
    EXPECT_EQ(Open("T.DBF"), 0);
  }
  void Run() {
    ByteEditor(p, shell);
    EXPECT_EQ(kit.HelpDepth(), 0u);
    EXPECT_FALSE(p.State(ViewerShown | BlockMarked));
  }
  std::vector<uint8_t> original;
};

TEST(ByteEditorScreen, KeyPanelNameRowAndRecordsInView) {
  ByteEditorRun r(Table(200));
  r.term.Key(kKeyEscape);
  r.Run();
  const std::vector<std::string> panel = {"ALT commands", "            ", "option   ALT", "------------",
                                          "Mark Block B", "Write Blck W", "Write File F", "Move Block M",
                                          "Goto Byte  G", "Search     S", "Copy Block C", "Undelete   U",
                                          "Srch Again A", "Del Block  D", "Paste File P"};
  for (size_t i = 0; i < panel.size(); ++i) EXPECT_EQ(r.RowAt(0, kViewRow + static_cast<int>(i)).substr(67, 12), panel[i]);
  EXPECT_EQ(r.RowAt(0, 5).substr(0, 80), "+" + std::string(64, '-') + "++" + std::string(12, '-') + "+");
  EXPECT_EQ(r.RowAt(0, 4), std::string(30, ' ') + "T.DBF" + std::string(45, ' '));
  // The view starts at the first record, not in the header.
  const std::string first(r.original.begin() + kHeader, r.original.begin() + kHeader + 64);
  EXPECT_EQ(r.RowAt(0, kViewRow).substr(kViewColumn, 64), first);
  EXPECT_EQ(r.RowAt(0, kStatusRow).substr(35, 45), std::string(7, ' ') + "Record 1        file position 98      ");
  // Afterwards the key panel and the view are gone and row 4 is blank.
  EXPECT_EQ(r.Row(4), std::string(80, ' '));
  EXPECT_EQ(r.Row(kViewRow), std::string(80, ' '));
}

TEST(ByteEditor, TypingOverwritesAndSaveWritesTheFile) {
  ByteEditorRun r(Table(200));
  // 'A' overwrites 98 and moves to 99. Ctrl+A (1) is refused in the records area, so its message
  // is on show while event 2 (Alt+F) is read. Alt+F with 'Y' writes the file.
  r.term.Key('A').Key(1).Key(AltKey('F')).Key('Y').Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.RowAt(2, kStatusRow).substr(0, 13), "must be ascii");
  auto model = r.original;
  model[kFirst - 1] = 'A';
  EXPECT_EQ(r.FileBytes("T.DBF"), model);
  EXPECT_EQ(r.p.view.position, kFirst + 1);
}

TEST(ByteEditor, ControlCharactersGoIntoTheHeaderOnly) {
  // A damaged header: the editor starts at position 1.
  ByteEditorRun r(Table(20, 0x07));
  ASSERT_FALSE(r.p.State(HeaderValid));
  // Ctrl+A is stored at position 1 and the cursor moves to 2. Two Downs reach 130, where the
  // second Ctrl+A is refused.
  r.term.Key(1).Key(kKeyDown).Key(kKeyDown).Key(1).Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.p.view.At(1), 0x01);
  EXPECT_EQ(r.p.view.At(130), r.original[129]);  // 2 + 128: past the header
  EXPECT_EQ(r.RowAt(4, kStatusRow).substr(0, 13), "must be ascii");
  EXPECT_TRUE(r.p.State(BufferDirty));  // leaving writes nothing
  EXPECT_EQ(r.FileBytes("T.DBF"), r.original);
}

TEST(ByteEditor, BackspaceBlanksThePreviousByteButNotBeforeTheBuffer) {
  ByteEditorRun r(Table(200));
  // Backspace at 98 has no record byte before it and is refused. Two Rights reach 100, and the
  // second Backspace blanks 99 and stays there.
  r.term.Key(kKeyBackspace).Key(kKeyRight).Key(kKeyRight).Key(kKeyBackspace).Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.RowAt(1, kStatusRow).substr(0, 13), "must be ascii");
  EXPECT_EQ(r.p.view.position, kFirst + 1);
  EXPECT_EQ(r.p.view.At(kFirst + 1), ' ');
  EXPECT_NE(r.original[kFirst], ' ');
}

// Down to the bottom row, along it to the last cell, and one more Right.
std::vector<int> LastCellThenRight() {
  std::vector<int> keys(15, kKeyDown);
  keys.insert(keys.end(), 64, kKeyRight);
  return keys;
}

TEST(ByteEditor, CursorKeysAndPaging) {
  // Every case uses 300 records, 4 298 bytes. End: (4 298 - 97 - 1) / 1 024 = 4 whole pages, so
  // the top is 98 + 4 096. The 16th Down starts on the bottom row, so the window scrolls a row and
  // the cursor keeps its row.
  struct Case {
    const char* what;
    int records;
    std::vector<int> keys;
    uint32_t top, position;
  } cases[] = {
      {"page down", 300, {kKeyPageDown}, kFirst + 1024, kFirst + 1024},
      {"page down and up", 300, {kKeyPageDown, kKeyPageUp}, kFirst, kFirst},
      {"end: the last byte on the last page", 300, {kKeyEnd}, kFirst + 4096, kHeader + 300 * kRecord + 1},
      {"home after end", 300, {kKeyEnd, kKeyHome}, kFirst, kFirst},
      {"down on the bottom row scrolls a row", 300, std::vector<int>(16, kKeyDown), kFirst + 64, kFirst + 1024},
      {"left on the first record is refused", 300, {kKeyLeft}, kFirst, kFirst},
      {"left on the first cell scrolls back a row", 300, {kKeyPageDown, kKeyLeft}, kFirst + 1024 - 64, kFirst + 1023},
      {"right on the last cell scrolls a row", 300, LastCellThenRight(), kFirst + 64, kFirst + 1024},
  };
  for (const Case& c : cases) {
    ByteEditorRun r(Table(c.records));
    for (int key : c.keys) r.term.Key(key);
    r.term.Key(kKeyEscape);
    r.Run();
    EXPECT_EQ(r.p.view.windowTop, c.top) << c.what;
    EXPECT_EQ(r.p.view.position, c.position) << c.what;
  }
}

TEST(ByteEditor, RightReachesTheBytesOfAShortLastRow) {
  // A damaged header (the view starts at 1); 1 036 bytes: the window's last
  // cell is position 1 024 and twelve bytes follow it.
  ByteEditorRun r(Table(67, 0x07));
  // 97 + 67 * 14 + 1 = 1 036. With the header refused, the click on row 15, column 63 selects 1 +
  // 15 * 64 + 63 = 1 024.
  ASSERT_EQ(r.p.file.fileSize, 1036u);
  r.term.Click(kViewRow + 15, kViewColumn + 63).Key(kKeyRight).Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.p.view.windowTop, 65u);
  EXPECT_EQ(r.p.view.position, 1025u);
  EXPECT_EQ(r.RowAt(3, kStatusRow).substr(0, 35), std::string(35, ' '));  // no refusal
}

TEST(ByteEditor, EndWhenTheRecordsFillWholePages) {
  // 1 024 bytes of records after the header, the end mark the 1 025th.
  std::vector<uint8_t> bytes = Table(73);  // 73 * 14 = 1022, + end mark = 1023
  bytes.push_back('x');
  ByteEditorRun r(bytes);
  // (1 024 - 1) / 1 024 = 0, so End stays on the first records page, and the last byte, 98 + 1
  // 023, sits in its last cell.
  ASSERT_EQ(r.p.file.fileSize - kHeader, 1024u);
  r.term.Key(kKeyEnd).Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.p.view.windowTop, kFirst);  // the page that holds the last byte
  EXPECT_EQ(r.p.view.position, r.p.file.fileSize);
  EXPECT_EQ(r.RowAt(1, kViewRow + 15).substr(kViewColumn + 63, 1), "x");
}

TEST(ByteEditor, ClicksSelectTheByteAndPastTheEndTheLastOne) {
  ByteEditorRun r(Table(10));  // 141 bytes of records and end mark
  // The first click selects 98 + 64 + 5 = 167, where 'Q' is typed. The second aims at 98 + 643,
  // past the 238-byte file, and is clamped to its last byte.
  r.term.Click(kViewRow + 1, kViewColumn + 5).Key('Q').Click(kViewRow + 10, kViewColumn + 3).Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.p.view.At(kFirst + 64 + 5), 'Q');
  EXPECT_EQ(r.p.view.position, r.p.file.fileSize);
}

TEST(ByteEditor, MarkDeleteAndSaveCompactsTheFile) {
  ByteEditorRun r(Table(3000));
  r.term.Key(kKeyPageDown).Key(AltKey('B'));
  for (int i = 0; i < 9; ++i) r.term.Key(kKeyRight);
  r.term.Key(AltKey('B')).Key(AltKey('D')).Key(AltKey('F')).Key('Y').Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.RowAt(2, kStatusRow).substr(0, 17), "mark end of block");
  auto model = r.original;
  // Page Down put the cursor on 1 122, and nine Rights ended the block at 1 131. These ten bytes
  // are 0-based indices 1 121 to 1 130.
  model.erase(model.begin() + (kFirst + 1024 - 1), model.begin() + (kFirst + 1024 + 9));
  EXPECT_EQ(r.FileBytes("T.DBF"), model);
  EXPECT_EQ(r.p.file.fileSize, model.size());
}

TEST(ByteEditor, GotoAndTheAgainKey) {
  ByteEditorRun r(Table(3000));
  // The Goto moves 1 000 on from 98, and Alt+A repeats that move to 2 098.
  r.term.Key(AltKey('G')).Key(kKeyEditField).Type("+1000").Key(kKeyEnter).Key(AltKey('A')).Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.p.view.position, kFirst + 2000);
  EXPECT_TRUE(r.p.State(CharView));
}

}  // namespace
}  // namespace vornhelm
