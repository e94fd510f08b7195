// The diagnosis report as it stands on the screen, through the scripted front.
#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "screens/recommended_repair.h"
#include "testing/test_shell.h"
#include "ui/kit_dialogs.h"
#include "program/program.h"
#include "diagnosis/diagnosis.h"
#include "dos/drive_table.h"
#include "dos/memory_drive.h"
#include "testing/table_builder.h"
#include "ui/scripted_terminal.h"

namespace vornhelm {
namespace {

// Maps a memory drive as C:, gives the memo buffer its full size, and marks the disk clean and
// checked. Short-data reports therefore go through the CHKDSK search rather than the
// FAT-corruption text.
struct ReportScreen {
  ReportScreen() : p(dos, ui) {
    auto memory = std::make_unique<MemoryDrive>();
    drive = memory.get();
    dos.Map('C', std::move(memory));
    p.shell.workingDirectory = "C:\\";
    p.memo.buffer.assign(kMemoBufferSize, 0);
    p.SetState(DiskClean | DiskChecked);
  }
  // Returns a screen row as it stood at the given event, with trailing blanks cut so the
  // expectations can end at the text.
  std::string Row(size_t event, int row) const {
    std::string text = term.ScreenAtEvent(event)[static_cast<size_t>(row)];
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  ScriptedTerminal term;
  Kit kit{term};
  KitDialogs ui{kit};
  DriveTable dos;
  MemoryDrive* drive;
  Program p;
  TestShell shell;
};

// The report's first line lands on row 4, the window's usual top. Remaining() being 0 shows that
// the one scripted Enter was read, and the code left is the no-repair one.
TEST(DiagnosisScreen, SoundTableReportAndEnterClosesIt) {
  ReportScreen s;
  TableBuilder table;
  table.Field("NAME", 'C', 8).Row({"one"}).Row({"two"});
  s.drive->PutFile({"T.DBF"}, table.Build());
  s.p.shell.inputFileName = "T.DBF";
  ASSERT_EQ(OpenDataFile(s.p), 0);
  s.term.Key(kKeyEnter);
  RunDiagnosis(s.p, s.shell);
  EXPECT_EQ(s.Row(0, 4), " No header errors detected.");
  EXPECT_EQ(s.Row(0, 5), " No record errors detected.");
  EXPECT_EQ(s.Row(0, 6), " No unwanted EOF's detected in file.");
  EXPECT_EQ(s.Row(0, 7), "");
  EXPECT_EQ(s.Row(0, 8), " No repairs necessary, press Enter to close window");
  EXPECT_EQ(s.term.Remaining(), 0u);
  EXPECT_EQ(s.p.RepairCode, kRepairNotNeeded);
}

// The header claims 4 records while the file holds 2, so the data area is short. Accepting the
// reset-count repair with the click brings the count down to the 2 records the file actually
// holds.
TEST(DiagnosisScreen, MouseClickAcceptsTheRecommendedRepair) {
  ReportScreen s;
  TableBuilder table;
  table.Field("NAME", 'C', 8).Row({"one"}).Row({"two"}).RecordCount(4);
  s.drive->PutFile({"T.DBF"}, table.Build());
  s.p.shell.inputFileName = "T.DBF";
  ASSERT_EQ(OpenDataFile(s.p), 0);
  s.term.Click(10, 10).Key(kKeyEnter);  // the click runs the repair; Enter closes its message
  RunDiagnosis(s.p, s.shell);
  EXPECT_EQ(s.Row(0, 4), " Data area in file smaller than expected, or record count indicated by header");
  EXPECT_EQ(s.p.file.workingHeader.recordCount, 2u);
  EXPECT_EQ(s.term.Remaining(), 0u);
}

}  // namespace
}  // namespace vornhelm
