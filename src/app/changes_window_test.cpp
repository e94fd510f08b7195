// Repair / Changes: the fields a full-screen repair changed in the open
// table, and the undo file that keeps the bytes they replaced.
#include "app/changes_window.h"

#include <gtest/gtest.h>

#include "app/session_undo.h"
#include "dbf/data_file_access.h"
#include "dos/journaling_dos.h"
#include "screens/fix_current_record.h"
#include "repair/record_position.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

// Builds a three-record table whose second NAME holds a control byte and routes the program's DOS
// calls through a journal. It checks ChangeLines and ChangeSummary before and after
// FixCurrentRecord writes record 2 back. Before, there is only the no-change line and an empty
// summary. After, there is the single NAME change, the undo file and a one-field summary, and the
// summary is empty again once entriesBefore already equals the journal's size.
TEST(ChangesWindow, ListsTheFixedFieldsAndTheUndoFile) {
  TestProgram t;
  TableBuilder b;
  b.Field("NAME", 'C', 4).Field("QTY", 'N', 3);
  b.Row({"ab", "1"}).Record(std::string(" c\x01") + "d   2").Row({"ef", "3"});
  t.Put("T.DBF", b.Build());
  SessionUndo undo(t.dos);
  JournalingDos journaled(t.dos, undo);
  Program p(journaled, t.ui);
  p.shell = t.p.shell;
  p.shell.inputFileName = "T.DBF";
  EXPECT_EQ(ChangeLines(p, &undo), std::vector<std::string>{" No field of this table has been changed in this run."});
  ASSERT_EQ(OpenDataFile(p), 0);
  EXPECT_EQ(ChangeSummary(p, &undo, 0), "");
  ASSERT_EQ(ViewGoTo(p, RecordStartPosition(p, 2)), 0);
  ASSERT_EQ(FixCurrentRecord(p), 0);
  ASSERT_EQ(ViewWriteBack(p, true), 0);
  EXPECT_EQ(ChangeLines(p, &undo),
            (std::vector<std::string>{" record 2, NAME: \"c\\x01d \" -> \"c d \"", " Undo file: C:\\T.undo"}));
  EXPECT_EQ(ChangeSummary(p, &undo, 0),
            "Fields of this table changed in this run: 1 (Repair / Changes lists them).\n"
            "The bytes replaced are kept in C:\\T.undo.");
  EXPECT_EQ(ChangeSummary(p, &undo, undo.Entries().size()), "");
  CloseDataFile(p);
}

}  // namespace
}  // namespace vornhelm
