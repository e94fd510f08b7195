// The diagnosis run and its report, line by line, through the fake UI.
#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"

#include <gtest/gtest.h>

#include <tuple>

#include "screens/recommended_repair.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

TableBuilder Goods(int rows = 3) {
  TableBuilder t;
  t.Field("NAME", 'C', 8).Field("QTY", 'N', 5, 1);
  for (int i = 0; i < rows; ++i) t.Row({"item" + std::to_string(i), std::to_string(i) + ".5"});
  return t;
}

struct Diagnosed {
  explicit Diagnosed(std::vector<uint8_t> table, uint32_t state = DiskClean | DiskChecked,
                     std::vector<int> keys = {kKeyEscape}) {
    t.Put("T.DBF", std::move(table));
    t.p.SetState(state);
    t.p.shell.clusterSize = 512;
    t.p.shell.rootPath = "C:\\";
    EXPECT_EQ(t.Open("T.DBF"), 0);
    t.ui.keys.assign(keys.begin(), keys.end());
    RunDiagnosis(t.p, t.shell);
  }
  const std::vector<std::string>& Report() const { return t.ui.lastWindow; }
  TestProgram t;
};

using Lines = std::vector<std::string>;

TEST(Diagnosis, SoundTable) {
  Diagnosed d(Goods().Build(), DiskClean | DiskChecked, {kKeyEnter});
  EXPECT_EQ(d.Report(), (Lines{" No header errors detected.", " No record errors detected.",
                               " No unwanted EOF's detected in file.", " ",
                               " No repairs necessary, press Enter to close window"}));
  EXPECT_EQ(d.t.p.RepairCode, kRepairNotNeeded);
  EXPECT_EQ(d.t.ui.Dialogs().back(), "close window");  // Enter ran nothing
}

TEST(Diagnosis, RecordCountZero) {
  // (Records stored behind a count of 0 are records past the count.)
  Diagnosed d(Goods(0).RecordCount(0).NoEofMark().Build());
  EXPECT_EQ(d.Report()[1], " No records checked since record count in header is zero.");
  EXPECT_FALSE(d.t.p.Damage(NoEofMark));
}

TEST(Diagnosis, CountLargerThanTheDataIsReset) {
  auto table = Goods(5).RecordCount(8).Build();
  Diagnosed d(table, DiskClean | DiskChecked, {kKeyEnter});
  EXPECT_EQ(d.Report(), (Lines{" Data area in file smaller than expected, or record count indicated by header",
                               "   is too large for file size.",
                               // record 6 is the end mark and the zeros behind the file's end: NULs
                               // pad text, but a number of NULs is no number
                               " File contains extraneous end of file markers.", " File contains record damage.",
                               " 5 records match header pattern out of expected 8",
                               " Data stored in record field do not match header definition for field.",
                               " Decimal point out of position (or missing) in numeric field.",
                               " Recommended repair:  Reset record count.", " No header errors detected.", " ",
                               " Press Enter to execute repair or ESC to cancel."}));
  EXPECT_EQ(d.t.ui.Dialogs().back(), "box: Record count set to 5.");
  EXPECT_EQ(d.t.p.file.workingHeader.recordCount, 5u);
  EXPECT_TRUE(d.t.p.State(HeaderDirty));
}

// A Clipper-style table cut right after its header terminator: the data
// area is one byte short of empty, and the reset must give 0, not a count
// that wrapped below zero.
TEST(Diagnosis, ResetOnAFileShorterThanItsHeaderGivesZero) {
  auto table = Goods(3).TwoByteTerminator().Build();
  const uint16_t headerLength = Goods(3).TwoByteTerminator().ComputedHeaderLength();
  table.resize(headerLength - 1u);
  Diagnosed d(table, DiskClean | DiskChecked, {kKeyEnter});
  EXPECT_EQ(d.t.p.RepairCode, kRepairRecordCount);
  EXPECT_EQ(d.t.ui.Dialogs().back(), "box: Record count set to 0.");
  EXPECT_EQ(d.t.p.file.workingHeader.recordCount, 0u);
}

TEST(Diagnosis, ShortDataOnADamagedDiskRecommendsExternalRepair) {
  auto table = Goods(4).Row({"bad\x01", "1.5"}).RecordCount(9).Build();
  Diagnosed d(table, DiskChecked);
  const Lines& r = d.Report();
  EXPECT_NE(std::find(r.begin(), r.end(), " VORNHELM has detected corruption in the File Allocation Table on this disk."),
            r.end());
  EXPECT_EQ(std::find(r.begin(), r.end(), " Recommended repair:  Record repair."), r.end());
  EXPECT_EQ(d.t.p.RepairCode, kRepairExternal);
}

TEST(Diagnosis, BadRecordAndDamagedMemoRecommendRecordRepair) {
  auto table = TableBuilder().Version(0x83).Field("NAME", 'C', 4).Field("NOTE", 'M', 10)
                   .Row({"ok", "1"}).Row({"b\x02", "1"}).Build();
  std::vector<uint8_t> memo(512, 0);
  memo[0] = 7;
  Diagnosed d(table);
  // The memo file is missing at first; put a damaged one beside the table and diagnose again.
  d.t.Put("T.DBT", memo);
  CloseDataFile(d.t.p);
  ASSERT_EQ(d.t.Open("T.DBF"), 0);
  d.t.ui.keys = {kKeyEnter};
  RunDiagnosis(d.t.p, d.t.shell);
  const Lines& r = d.Report();
  EXPECT_NE(std::find(r.begin(), r.end(), " Recommended repair:  Memo file repair"), r.end());
  EXPECT_NE(std::find(r.begin(), r.end(), " Recommended repair:  Record repair."), r.end());
  EXPECT_EQ(d.t.p.RepairCode, kRepairRecords);
  for (const std::string& shown : d.t.ui.Dialogs()) EXPECT_EQ(shown.find("not available"), std::string::npos);
}

// A table of a later dialect is named first; a missing memo file by its name.
TEST(Diagnosis, NamesTheDialectAndTheMissingMemoFile) {
  TableBuilder table;
  table.Version(0x30).Field("NAME", 'C', 8).Field("NOTE", 'M', 4).HeaderLength(32 + 64 + 264);
  table.Record(" item    " + std::string(4, '\0'));
  Diagnosed d(table.Build(), DiskClean | DiskChecked, {kKeyEnter});
  EXPECT_EQ(d.Report(), (Lines{" Table dialect: Visual FoxPro.", " WARNING: No memo file found in directory with database.",
                               "   Missing: C:\\T.FPT", " No header errors detected.", " No record errors detected.",
                               " No unwanted EOF's detected in file.", " ",
                               " No repairs necessary, press Enter to close window"}));
}

TEST(Diagnosis, BadVersionHidesTheOtherHeaderLines) {
  auto table = Goods().Build();
  table[0] = 0x99;
  table[8] = 33;  // header length 33: no descriptors
  table[9] = 0;
  Diagnosed d(table);
  EXPECT_EQ(d.Report(), (Lines{" File contains header damage.",
                               " DBF version number is incorrect and further header damage may exist.",
                               " Recommended repair:  Header replacement.", " ",
                               " Press Enter to execute repair or ESC to cancel."}));
  EXPECT_EQ(d.t.p.RepairCode, kRepairHeader);
}

TEST(Diagnosis, MissingEndMarkAloneNeedsNoRepair) {
  auto table = Goods().NoEofMark().Build();
  table.push_back('x');
  Diagnosed d(table);
  EXPECT_TRUE(d.t.p.Damage(NoEofMark));
  EXPECT_EQ(d.Report().back(), " No repairs necessary, press Enter to close window");
}

TEST(Diagnosis, EndMarksAmongTheRecordsRecommendTheirRemoval) {
  Diagnosed d(Goods().Row({"gone", "1.0"}, '\x1a').Row({"last", "2.0"}).Build());
  EXPECT_EQ(d.Report(), (Lines{" File contains extraneous end of file markers.", " Recommended repair:  EOF removal.",
                               " No header errors detected.", " No record errors detected.", " ",
                               " Press Enter to execute repair or ESC to cancel."}));
  EXPECT_EQ(d.t.p.RepairCode, kRepairEofRemoval);
}

// A table whose data stops at a cluster boundary inside record 9, and CHKDSK
// files made of what followed.
struct ChkdskCase {
  ChkdskCase() {
    TableBuilder table;
    table.Field("NAME", 'C', 20).Field("QTY", 'N', 29);  // header 97, records of 50
    for (int i = 0; i < 12; ++i) table.Row({"name" + std::to_string(i), std::to_string(i)});
    whole = table.Build();
    disk = std::vector<uint8_t>(whole.begin(), whole.begin() + 512);
    rest = std::vector<uint8_t>(whole.begin() + 512, whole.end());
    rest.resize(512, 0);
  }
  std::vector<uint8_t> whole, disk, rest;
};

TEST(Diagnosis, ChkdskFileThatContinuesTheDataIsFound) {
  ChkdskCase c;
  TestProgram t;
  t.Put("T.DBF", c.disk);
  std::vector<uint8_t> garbage(512, 'x');
  garbage[0] = 1;  // a byte a numeric field cannot hold
  t.Put("FILE0000.CHK", garbage);
  t.Put("FILE0001.CHK", c.rest);
  t.p.SetState(DiskClean | DiskChecked);
  t.p.shell.clusterSize = 512;
  t.p.shell.rootPath = "C:\\";
  ASSERT_EQ(t.Open("T.DBF"), 0);
  EXPECT_EQ(FindFirstBadRecord(t.p, t.viewer), 9u);
  EXPECT_EQ(FindChkdskMatch(t.p, t.viewer), 1);
  EXPECT_EQ(t.p.view.position, 8u * 50 + 97 + 15);  // g = 15 bytes of record 9 before the boundary
  t.ui.keys = {kKeyEscape};
  RunDiagnosis(t.p, t.shell);
  EXPECT_EQ(t.p.RepairCode, kRepairExternal);
  EXPECT_NE(std::find(t.ui.lastWindow.begin(), t.ui.lastWindow.end(),
                      " VORNHELM has detected a CHKDSK file with data that could match this file."),
            t.ui.lastWindow.end());
}

TEST(Diagnosis, ChkdskSearchStopsAtTheFirstMissingNumber) {
  ChkdskCase c;
  TestProgram t;
  t.Put("T.DBF", c.disk);
  t.Put("FILE0000.CHK", std::vector<uint8_t>(512, 1));
  t.Put("FILE0002.CHK", c.rest);
  t.p.shell.clusterSize = 512;
  ASSERT_EQ(t.Open("T.DBF"), 0);
  EXPECT_EQ(FindChkdskMatch(t.p, t.viewer), 0);
}

// fsck.fat's FSCKnnnn.REC files are searched too, after the CHKDSK files,
// each series up to its first missing number.
TEST(Diagnosis, FsckRecoveryFilesAreSearchedAfterChkdskFiles) {
  struct Case {
    std::vector<const char*> junk;
    const char* tail;
    int match;
  } cases[] = {
      {{}, "FSCK0000.REC", 1},
      {{"FILE0000.CHK", "FSCK0000.REC"}, "FSCK0001.REC", 1},
      {{"FSCK0000.REC"}, "FSCK0002.REC", 0},  // FSCK0001.REC missing
  };
  for (const Case& c : cases) {
    ChkdskCase files;
    TestProgram t;
    t.Put("T.DBF", files.disk);
    for (const char* name : c.junk) t.Put(name, std::vector<uint8_t>(512, 1));
    t.Put(c.tail, files.rest);
    t.p.shell.clusterSize = 512;
    t.p.shell.rootPath = "C:\\";
    ASSERT_EQ(t.Open("T.DBF"), 0);
    EXPECT_EQ(FindChkdskMatch(t.p, t.viewer), c.match) << c.tail;
  }
}

// The data stops exactly at a cluster boundary that is also a record
// boundary (header 97, records of 83: five records fill 512 bytes), with no
// end mark and twelve records counted. The first bad record is the one at
// which the file ended, the sixth, and the CHKDSK files are tested as its
// bytes from its first position on.
TEST(Diagnosis, DataEndingOnARecordBoundaryContinuesInTheChkdskFile) {
  TableBuilder table;
  table.Field("NAME", 'C', 20).Field("QTY", 'N', 62);
  for (int i = 0; i < 12; ++i) table.Row({"name" + std::to_string(i), std::to_string(i)});
  const std::vector<uint8_t> whole = table.Build();
  const std::vector<uint8_t> disk(whole.begin(), whole.begin() + 512);
  std::vector<uint8_t> rest(whole.begin() + 512, whole.end());
  rest.resize(512, 0);
  std::vector<uint8_t> junk(512, 'x');
  junk[30] = 1;  // inside QTY of the record that would continue

  for (const bool withTail : {false, true}) {
    TestProgram t;
    t.Put("T.DBF", disk);
    t.Put("FILE0000.CHK", junk);
    if (withTail) t.Put("FILE0001.CHK", rest);
    t.p.shell.clusterSize = 512;
    t.p.shell.rootPath = "C:\\";
    ASSERT_EQ(t.Open("T.DBF"), 0);
    EXPECT_EQ(FindFirstBadRecord(t.p, t.viewer), 6u);
    EXPECT_EQ(FindChkdskMatch(t.p, t.viewer), withTail ? 1 : 0);
    EXPECT_EQ(t.p.view.position, 512u);  // record 6 starts at the boundary: g = 0
  }
}

TEST(Diagnosis, NoBadRecordLeavesTheViewerOnTheFirst) {
  TestProgram t;
  t.Put("T.DBF", Goods().Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  EXPECT_EQ(FindFirstBadRecord(t.p, t.viewer), 0u);
  EXPECT_EQ(t.p.view.position, t.p.file.workingHeader.headerLength + 1u);
}

TEST(Diagnosis, ReportTakesTheFirstBadRecordFromThePassAsAWalkFindsIt) {
  // The report's search for the first bad record takes it from the record
  // pass just run: the same record number, view, error position and flags
  // as a walk of its own, whatever ends the records.
  auto cutMidRecord = Goods(6).RecordCount(9).Build();
  cutMidRecord.resize(cutMidRecord.size() - 8);  // the mark and part of the last record
  auto cutAtRecord = Goods(6).NoEofMark().RecordCount(9).Build();
  const struct {
    const char* what;
    std::vector<uint8_t> table;
  } cases[] = {
      {"count too large, nothing else", Goods(5).RecordCount(8).Build()},
      {"bad record among the counted ones",
       Goods(3).Row({"b\x02" "d", "1.5"}).Row({"ok", "2.5"}).RecordCount(9).Build()},
      {"bad number, then the end", Goods(2).Row({"num", "1x"}).RecordCount(4).Build()},
      {"end mark as a deletion flag first",
       Goods(3).Row({"eof", "1.5"}, '\x1a').Row({"a", "1.5"}).Row({"b", "2.5"}).RecordCount(9).Build()},
      {"file ends inside a record", cutMidRecord},
      {"file ends on a record boundary", cutAtRecord},
      {"sound", Goods(4).Build()},
  };
  for (const auto& c : cases) {
    TestProgram t;
    t.Put("T.DBF", c.table);
    ASSERT_EQ(t.Open("T.DBF"), 0) << c.what;
    t.p.shell.clusterSize = 8;  // records of 14 bytes: the error position is looked for
    RunDiagnosisChecks(t.p, t.viewer);
    const ScanOutcome scan = t.p.diagnosis.scan;
    EXPECT_TRUE(scan.fresh) << c.what;
    const uint32_t flags = t.p.DamageFlags;
    const uint16_t position = t.p.diagnosis.errorPosition;
    for (const bool byBytes : {false, true}) {
      const uint32_t fromPass = FindFirstBadRecord(t.p, t.viewer, byBytes, &scan);
      const auto seen = std::make_tuple(t.p.DamageFlags, t.p.diagnosis.errorPosition, t.p.view.position);
      t.p.DamageFlags = flags;
      t.p.diagnosis.errorPosition = position;
      EXPECT_EQ(fromPass, FindFirstBadRecord(t.p, t.viewer, byBytes)) << c.what << (byBytes ? ", by bytes" : "");
      EXPECT_EQ(seen, std::make_tuple(t.p.DamageFlags, t.p.diagnosis.errorPosition, t.p.view.position))
          << c.what << (byBytes ? ", by bytes" : "");
      t.p.DamageFlags = flags;
      t.p.diagnosis.errorPosition = position;
    }
  }
}

}  // namespace
}  // namespace vornhelm
