// The memo pull-down of the record editor through the scripted front: the
// field list, the memo window beside the record form, stepping, and storing
// a block number into a blanked pointer.
#include <gtest/gtest.h>

#include "program/program.h"
#include "testing/memo_builder.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

TEST(MemoEditorScreen, ShowStepAndStoreThroughThePullDown) {
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"first memo text", "second memo text"});
  TableBuilder table;
  table.Version(0xF5).Field("NAME", 'C', 4).Field("NOTES", 'M', 10);
  table.Record(" abcd" + MemoPointerText(0));
  ShellFixture f;
  f.Put("T.DBF", table.Build());
  f.Put("T.FPT", memo.bytes);
  f.Start();
  f.term.Key(kKeyEnter);
  f.Command(10);
  const size_t base = f.term.EventsRead();
  // Memo / Field names (Enter on NOTES; the blank pointer is refused, a key
  // closes the box); Memo / Previous; Memo / Next; Memo / Store; Memo / Close,
  // Esc out of the pull-down; Quit.
  f.term.Key('m').Key('f').Key(kKeyEnter).Key(kKeyEnter);
  f.term.Key('m').Key('p').Key('m').Key('n').Key('m').Key('b').Key('m').Key('c').Key(kKeyEscape).Key('q');
  f.Command(30);
  EXPECT_EQ(f.term.Remaining(), 0u);
  const auto showing = [&](const std::string& text) {
    for (size_t i = base; i < f.term.EventsRead(); ++i)
      if (f.ScreenAt(i).find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(showing("Show field names"));
  EXPECT_TRUE(showing("Invalid memo field pointer in record. Skipping access"));
  EXPECT_TRUE(showing("first memo text"));
  EXPECT_TRUE(showing("second memo text"));
  EXPECT_TRUE(showing("Memo field NOTES"));
  EXPECT_TRUE(showing("Memo block number 9"));
  // After the store the record form shows the new pointer and the memo stays on show.
  EXPECT_TRUE(showing("NOTES                9"));
  EXPECT_NE(f.ScreenAt(f.term.EventsRead() - 3).find("second memo text"), std::string::npos);
  EXPECT_FALSE(f.p().State(MemoView));
  EXPECT_EQ(f.p().memo.window, -1);
  ViewWriteBack(f.p(), true);
  const std::vector<uint8_t> saved = f.Bytes("T.DBF");
  const size_t field = saved.size() - 1 - 10;
  EXPECT_EQ(std::string(saved.begin() + field, saved.begin() + field + 10), MemoPointerText(9));
}

}  // namespace
}  // namespace vornhelm
