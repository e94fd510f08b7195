// Record repair and the record editor through the scripted front: the menus
// rec_fix and rec_edit, the record form with its field procedures, and the
// bytes of the table afterwards.
#include <gtest/gtest.h>

#include "program/program.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

constexpr uint32_t kHeader = 32 + 3 * 32 + 1;
constexpr uint32_t kLength = 1 + 6 + 5 + 1;

std::vector<uint8_t> Goods(int badRecord = 0) {
  TableBuilder b;
  b.Field("NAME", 'C', 6).Field("QTY", 'N', 5).Field("OK", 'L', 1);
  for (int k = 1; k <= 5; ++k) b.Row({"item" + std::to_string(k), k == badRecord ? "12x" : std::to_string(k * 10), "T"});
  return b.Build();
}

size_t Start(uint32_t record) { return kHeader + size_t{record - 1} * kLength; }

struct Opened {
  explicit Opened(std::vector<uint8_t> table) {
    f.Put("T.DBF", std::move(table));
    f.Start();
    f.term.Key(kKeyEnter);
    f.Command(10);
    base = f.term.EventsRead();
  }
  // The screen when the n-th event of the test proper was read.
  std::string At(size_t n) const { return f.ScreenAt(base + n); }
  int Showing(const std::string& text) const {
    int count = 0;
    for (size_t i = base; i < f.term.EventsRead(); ++i) count += f.ScreenAt(i).find(text) != std::string::npos;
    return count;
  }
  // The table as the file holds it once the view buffer is written back.
  std::vector<uint8_t> Saved() {
    ViewWriteBack(f.p(), true);
    return f.Bytes("T.DBF");
  }
  ShellFixture f;
  size_t base = 0;
};

TEST(RecordEditScreen, TheFormEditsTheRecordInPlaceAndF10SavesIt) {
  Opened o(Goods());
  std::vector<uint8_t> expected = o.f.Bytes("T.DBF");
  // Edit record 1: Tab to NAME, overwrite two bytes, F10; then quit.
  o.f.term.Key('e').Key(kKeyTab).Type("ZZ").Key(kKeyF10).Key('q');
  EXPECT_EQ(o.f.Command(30), kMenuStay);
  EXPECT_EQ(o.f.term.Remaining(), 0u);
  EXPECT_GE(o.Showing("Press F10 to save changes or access menu bar; ESC to abandon         F1=HELP"), 4);
  // Row 23 names the type of the field in focus.
  EXPECT_NE(o.At(1).find("Field type CHARACTER"), std::string::npos) << o.At(1);
  expected[Start(1) + 1] = 'Z';
  expected[Start(1) + 2] = 'Z';
  EXPECT_EQ(o.Saved(), expected);
  EXPECT_TRUE(o.f.p().State(RecordEditVisited));
  EXPECT_FALSE(o.f.p().State(RecordMode | ViewerShown));
}

TEST(RecordEditScreen, BadDataKeepsTheCursorAndEscapeAbandonsTheEdit) {
  Opened o(Goods());
  const std::vector<uint8_t> before = o.f.Bytes("T.DBF");
  // Into QTY, type a letter, try to leave: the box; then Esc abandons.
  o.f.term.Key('e').Key(kKeyTab).Key(kKeyTab).Type("x").Key(kKeyTab).Key(kKeyEnter).Key(kKeyEscape).Key('q');
  o.f.Command(30);
  EXPECT_EQ(o.f.term.Remaining(), 0u);
  EXPECT_EQ(o.Showing("Data in field is invalid.  Correct data before exiting field"), 1);
  EXPECT_NE(o.At(3).find("Field type NUMERIC"), std::string::npos) << o.At(3);
  EXPECT_EQ(o.Saved(), before);
}

TEST(RecordRepairScreen, OpensAtTheBadRecordAndFixesIt) {
  Opened o(Goods(3));
  std::vector<uint8_t> expected = o.f.Bytes("T.DBF");
  o.f.p().RepairCode = kRepairRecords;
  o.f.term.Key('f').Key('q');
  o.f.Command(23);
  EXPECT_NE(o.At(0).find("Record 3 "), std::string::npos) << o.At(0);
  EXPECT_NE(o.At(0).find("error"), std::string::npos);
  EXPECT_EQ(o.f.p().RepairCode, 0);
  // "  12x" no reader reads: blank, no value, rather than 12.
  std::fill(expected.begin() + static_cast<long>(Start(3) + 1 + 6), expected.begin() + static_cast<long>(Start(3) + 1 + 6 + 5), ' ');
  EXPECT_EQ(o.Saved(), expected);
}

TEST(RecordRepairScreen, EnteringAFieldWithBadDataSaysSoAtOnce) {
  Opened o(Goods(3));
  o.f.term.Key('e').Key(kKeyTab).Key(kKeyTab).Key(kKeyEnter).Key(kKeyEscape).Key('q');
  o.f.Command(23);
  EXPECT_EQ(o.f.term.Remaining(), 0u);
  EXPECT_NE(o.At(3).find("Data in field is invalid."), std::string::npos) << o.At(3);
  EXPECT_NE(o.At(4).find("Field type NUMERIC    error in field"), std::string::npos) << o.At(4);
  EXPECT_EQ(o.At(5).find("error in field"), std::string::npos) << o.At(5);  // cleared with the form
}

TEST(RecordRepairScreen, MovesBetweenRecordsAndLeavesOnEscapeAwayFromEdit) {
  Opened o(Goods());
  // Previous on record 1 stays; Next three times; Escape on "Edit" stays,
  // Escape after moving to "Diag" leaves.
  o.f.term.Key('p').Key('n').Key('n').Key('n').Key('n').Key('n').Key(kKeyHome).Key(kKeyEscape).Key(kKeyRight)
      .Key(kKeyEscape);
  o.f.Command(23);
  EXPECT_EQ(o.f.term.Remaining(), 0u);
  EXPECT_NE(o.At(1).find("Record 1 "), std::string::npos);
  EXPECT_NE(o.At(4).find("Record 4 "), std::string::npos) << o.At(4);
  // Next on the last counted record stays there.
  EXPECT_NE(o.At(6).find("Record 5 "), std::string::npos) << o.At(6);
  EXPECT_EQ(o.f.p().view.position, Start(5) + 1);
}

TEST(RecordRepairScreen, ContinueFileViewAndPatternScanFromTheBar) {
  Opened o(Goods());
  o.f.term.Key('c').Key(kKeyEnter).Key('v').Key(kKeyEnter).Key('t').Key('n').Key('q');
  o.f.Command(23);
  EXPECT_EQ(o.f.term.Remaining(), 0u);
  EXPECT_NE(o.At(1).find("Reached end of file, no further damage detected."), std::string::npos) << o.At(1);
  // The plain view: the panel without the form, until a key.
  EXPECT_EQ(o.Showing(" Press Enter to continue "), 1);
  EXPECT_NE(o.At(3).find("Record count        5"), std::string::npos) << o.At(3);
  EXPECT_EQ(o.At(3).find("DELETEFLAG"), std::string::npos);
  EXPECT_NE(o.At(5).find("Shall the record count be set to 5 in the file header ?"), std::string::npos) << o.At(5);
  EXPECT_NE(o.At(6).find("DELETEFLAG"), std::string::npos) << o.At(6);
}

TEST(RecordEditScreen, OpensAgainAtTheRecordLastVisited) {
  Opened o(Goods());
  o.f.term.Key('n').Key('n').Key('q').Key('q');
  o.f.Command(30);
  o.f.Command(30);
  EXPECT_EQ(o.f.term.Remaining(), 0u);
  EXPECT_NE(o.At(3).find("Record 3 "), std::string::npos) << o.At(3);
  // Record repair opens at the first bad record (none: the first) instead.
  o.f.term.Key('q');
  o.f.Command(23);
  EXPECT_NE(o.At(4).find("Record 1 "), std::string::npos) << o.At(4);
}

TEST(RecordEditScreen, PageKeysScrollAWideFormAndTheMemoItemWaitsForAMemoFile) {
  TableBuilder b;
  for (int k = 1; k <= 20; ++k) b.Field("F" + std::to_string(k), 'C', 2);
  b.Row({"a1"});
  Opened o(b.Build());
  o.f.term.Key(kKeyPageDown).Key(kKeyPageUp).Key('m').Key('q');
  o.f.Command(30);
  EXPECT_EQ(o.f.term.Remaining(), 0u);
  EXPECT_EQ(o.At(0).find("F14"), std::string::npos);
  EXPECT_NE(o.At(1).find("F14"), std::string::npos) << o.At(1);
  EXPECT_EQ(o.At(2).find("F14"), std::string::npos);
  // "Memo" is disabled: its hot key does nothing.
  EXPECT_EQ(o.Showing("not available"), 0);
}

}  // namespace
}  // namespace vornhelm
