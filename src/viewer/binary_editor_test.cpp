/*
 * Runs BinaryEdit over files written and opened through EditorHarness, with the scripted terminal
 * supplying keys and clicks, and checks the screen rows, the view's position and page, the state
 * flags and the bytes left in the file. BinaryRun writes the bytes as B.DBF and opens them; Run
 * calls the editor and checks that its help was popped, ViewerShown is cleared and ByteEditMode
 * stays set. The last test calls bin_edit_action and bytestreamaction directly, without the editor
 * loop.
 */
#include "viewer/binary_editor.h"

#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "viewer/editor_harness.h"
#include "viewer/editors.h"

namespace vornhelm {
namespace {

// Screen position of the first hex row's first digit; the character column starts 48 columns
// further on (16 bytes of 3 columns).
constexpr int kViewRow = 6, kViewColumn = 1;

struct BinaryRun : EditorHarness {
  explicit BinaryRun(std::vector<uint8_t> bytes) : original(std::move(bytes)) {
    Put("B.DBF", original);
    EXPECT_EQ(Open("B.DBF"), 0);
  }
  void Run() {
    BinaryEdit(p);
    EXPECT_EQ(kit.HelpDepth(), 0u);
    EXPECT_FALSE(p.State(ViewerShown));
    EXPECT_TRUE(p.State(ByteEditMode));
  }
  std::vector<uint8_t> original;
};

std::vector<uint8_t> Filled(size_t size, uint8_t byte) { return std::vector<uint8_t>(size, byte); }

// Text written at row 4 before the editor opens is hidden while the editor runs and shows again on
// the final screen; the key panel sits at columns 67 to 78 of rows 6 to 21.
TEST(BinaryEditorScreen, KeyPanelAndHexRows) {
  BinaryRun r(Filled(1000, 0x41));
  r.kit.Write(4, 0, "row four stays", kRoleNormal);  // beneath the editor
  r.term.Key(kKeyEscape);
  r.Run();
  const std::vector<std::string> panel = {"ESC to exit ", "ALT commands", "option   ALT", "------------",
                                          "Search     S", "Srch Again A", "------------", "            ",
                                          "HOME= top of", "      file  ", "END = end of", "      file  ",
                                          "------------", "TAB switches", "between Hex ", "and ASCII   "};
  for (size_t i = 0; i < panel.size(); ++i) EXPECT_EQ(r.RowAt(0, kViewRow + static_cast<int>(i)).substr(67, 12), panel[i]);
  std::string hex;
  // Sixteen 0x41 bytes give 48 hex columns, then 16 'A' characters: 64 in all.
  for (int j = 0; j < 16; ++j) hex += "41 ";
  EXPECT_EQ(r.RowAt(0, kViewRow).substr(kViewColumn, 64), hex + std::string(16, 'A'));
  // The editor's screen hides what lies beneath it, and gives it back whole.
  EXPECT_EQ(r.RowAt(0, 4).substr(0, 14), std::string(14, ' '));
  EXPECT_EQ(ScreenRow(r.kit.screen(), 4).substr(0, 14), "row four stays");
}

// Trace: 0xFF becomes 0x4F on '4' and 0x41 on '1', the cursor then moves to byte 2's high digit,
// and 'g' changes nothing; without Alt-F the file stays unchanged.
TEST(BinaryEditor, HexDigitsFillHalfBytes) {
  BinaryRun r(Filled(1000, 0xFF));
  r.term.Key('4').Key('1').Key('g').Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.RowAt(1, kViewRow).substr(kViewColumn, 6), "4F FF ");
  EXPECT_EQ(r.RowAt(2, kViewRow).substr(kViewColumn, 6), "41 FF ");
  EXPECT_EQ(r.RowAt(2, kViewRow)[kViewColumn + 48], 'A');
  EXPECT_EQ(r.p.view.At(1), 0x41);
  EXPECT_EQ(r.p.view.At(2), 0xFF);  // g is no hexadecimal digit
  EXPECT_EQ(r.p.view.position, 2u);
  EXPECT_FALSE(r.p.view.cursorLowDigit);
  EXPECT_TRUE(r.p.State(BufferDirty));
  EXPECT_EQ(r.FileBytes("B.DBF"), r.original);  // leaving writes nothing
}

// 'g' goes in whole as 0x67 and moves the cursor to byte 2; the second Tab resets to the high
// digit, so '7' turns 0xFF into 0x7F; after Alt-F the file holds both changes.
TEST(BinaryEditor, TabSwitchesToTheCharacterColumn) {
  BinaryRun r(Filled(1000, 0xFF));
  r.term.Key(kKeyTab).Key('g').Key(kKeyTab).Key('7').Key(AltKey('F')).Key('Y').Key(kKeyEscape);
  r.Run();
  auto model = r.original;
  model[0] = 'g';
  model[1] = 0x7F;
  EXPECT_EQ(r.FileBytes("B.DBF"), model);
  EXPECT_EQ(r.RowAt(2, kViewRow).substr(kViewColumn, 6), "67 FF ");
}

// Page tops: position 256 is on the page at 1, 257 on the page at 257, 1000 on the page at 769.
TEST(BinaryEditor, EntryShowsThePageOfTheCurrentPosition) {
  for (uint32_t position : {256u, 257u, 1000u}) {
    BinaryRun r(Filled(2000, 0));
    ASSERT_EQ(ViewMove(r.p, position - 1), 0);
    r.term.Key(kKeyEscape);
    r.Run();
    EXPECT_EQ(r.p.view.windowTop, 256 * ((position - 1) / 256) + 1) << position;
    EXPECT_EQ(r.p.view.position, position);
  }
}

// With 1000 bytes the last page starts at 769 (3 × 256 + 1); sixteen Downs from row 0 reach row 15
// (position 241) after fifteen, and the sixteenth changes nothing.
TEST(BinaryEditor, PagingAndEnd) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    uint32_t top, position;
  } cases[] = {
      {"page down", {kKeyPageDown}, 257, 257},
      {"end: the last page", {kKeyEnd}, 769, 1000},
      {"page down near the end acts as end", {kKeyEnd, kKeyPageUp, kKeyPageDown}, 769, 1000},
      {"home", {kKeyEnd, kKeyHome}, 1, 1},
      {"up on the top row does nothing", {kKeyUp}, 1, 1},
      {"left at position 1 is refused", {kKeyLeft}, 1, 1},
      {"down on the last row does nothing", std::vector<int>(16, kKeyDown), 1, 241},
      {"left from the first cell goes back a page", {kKeyPageDown, kKeyLeft}, 1, 256},
  };
  for (const Case& c : cases) {
    BinaryRun r(Filled(1000, 0x20));
    for (int key : c.keys) r.term.Key(key);
    r.term.Key(kKeyEscape);
    r.Run();
    EXPECT_EQ(r.p.view.windowTop, c.top) << c.what;
    EXPECT_EQ(r.p.view.position, c.position) << c.what;
  }
}

// Column 3 × 15 + 1 is the low digit of byte 256, the last cell on the first page, so Right moves
// to byte 257's high digit on the next page.
TEST(BinaryEditor, RightOnTheLastCellTurnsThePage) {
  BinaryRun r(Filled(1000, 0x20));
  r.term.Click(kViewRow + 15, kViewColumn + 3 * 15 + 1).Key(kKeyRight).Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.p.view.windowTop, 257u);
  EXPECT_EQ(r.p.view.position, 257u);
  EXPECT_FALSE(r.p.view.cursorLowDigit);
}

// Row kViewRow + 1 holds bytes 17 to 32: character column 3 is byte 20, and hex column 15 is byte
// 22, whose digit after it and separating space both select the low digit.
TEST(BinaryEditor, ClicksChooseTheDigitOrTheCharacter) {
  struct Case {
    int column;
    uint32_t position;
    bool charPane, lowDigit;
  } cases[] = {
      {48 + 3, 20, true, false},  // row 1, character 3
      {3 * 5, 22, false, false},  // high digit of byte 5
      {3 * 5 + 1, 22, false, true},
      {3 * 5 + 2, 22, false, true},  // the separating space
  };
  for (const Case& c : cases) {
    BinaryRun r(Filled(1000, 0x20));
    r.term.Click(kViewRow + 1, kViewColumn + c.column).Key(kKeyEscape);
    r.Run();
    EXPECT_EQ(r.p.view.position, c.position) << c.column;
    EXPECT_EQ(r.p.State(CharPane), c.charPane) << c.column;
    EXPECT_EQ(r.p.view.cursorLowDigit, c.lowDigit) << c.column;
  }
  BinaryRun r(Filled(100, 0x20));
  r.term.Click(kViewRow + 12, kViewColumn + 4).Key(kKeyEscape);
  r.Run();
  // Row 12, column 4 would be byte 194, beyond the 100 bytes, so the click lands on byte 100.
  EXPECT_EQ(r.p.view.position, 100u);  // past the end: the last byte
}

TEST(BinaryEditor, AChangedHeaderIsCheckedAgainOnTheWayOut) {
  TableBuilder table;
  table.Field("NAME", 'C', 10);
  for (int i = 0; i < 20; ++i) table.Row({"n"});
  BinaryRun r(table.Build());
  ASSERT_TRUE(r.p.State(HeaderValid));
  ASSERT_EQ(r.p.file.workingHeader.recordCount, 20u);
  // Each Right moves half a byte, so eight of them go from byte 1's high digit to byte 5's.
  for (int i = 0; i < 8; ++i) r.term.Key(kKeyRight);  // position 5: the record count
  r.term.Key('0').Key('3').Key(kKeyEscape);
  r.Run();
  EXPECT_EQ(r.p.file.workingHeader.recordCount, 3u);
  EXPECT_TRUE(r.p.State(HeaderValid));
}

TEST(BinaryEditor, AHeaderChangedElsewhereIsWrittenOnEntry) {
  TableBuilder table;
  table.Field("NAME", 'C', 10);
  for (int i = 0; i < 20; ++i) table.Row({"n"});
  BinaryRun r(table.Build());
  // With one 10-byte field the records start at byte 66, and moving 70 on gives position 136.
  ASSERT_EQ(ViewGoTo(r.p, 66), 0);  // the view starts at the first record
  ASSERT_EQ(ViewMove(r.p, 70), 0);
  ASSERT_EQ(r.p.view.bufferStart, 66u);
  r.p.file.workingHeader.recordCount = 7;
  r.p.SetState(HeaderDirty);
  r.term.Key('y').Key(kKeyEscape);  // the header question, then leave
  r.Run();
  auto model = r.original;
  model[4] = 7;
  EXPECT_EQ(r.FileBytes("B.DBF"), model);
  EXPECT_EQ(r.p.view.bufferStart, 1u);  // the header is in the buffer
  // Position 136 lies in the header-led buffer, so it stays and the page at 1 is shown.
  EXPECT_EQ(r.p.view.position, 136u);
  EXPECT_EQ(r.p.view.windowTop, 1u);
}

// Trace: '4' turns byte 1 from 0xFF into 0x4F and moves to its low digit, so after Tab the
// character 'z' overwrites byte 1 as a whole.
TEST(BinEditAction, TogglesTypesAndEnds) {
  BinaryRun r(Filled(100, 0xFF));
  r.p.ClearState(CharView);
  r.p.SetState(ByteEditMode);
  EXPECT_EQ(bin_edit_action(r.p, 0, '4'), kMenuStay);
  EXPECT_EQ(r.p.view.At(1), 0x4F);
  EXPECT_EQ(bin_edit_action(r.p, 0, kKeyTab), kMenuStay);
  EXPECT_TRUE(r.p.State(CharPane));
  EXPECT_EQ(bin_edit_action(r.p, 0, 'z'), kMenuStay);
  EXPECT_EQ(r.p.view.At(1), 'z');
  EXPECT_EQ(bin_edit_action(r.p, 0, 2), kMenuLeave);
  EXPECT_EQ(bin_edit_action(r.p, kMenuEscaped, 'a'), kMenuLeave);
  EXPECT_EQ(bytestreamaction(r.p, 0, 'a'), kMenuStay);
}

}  // namespace
}  // namespace vornhelm
