// --repair over tables built in memory: which damage it mends, where the
// repaired copy goes, what it refuses, and its exit statuses.
#include "app/batch_repair.h"

#include <gtest/gtest.h>

#include "dos/faulty_dos.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

TableBuilder Sound() {
  TableBuilder t;
  t.Field("NAME", 'C', 6).Field("QTY", 'N', 4);
  for (int i = 0; i < 6; ++i) t.Row({"item" + std::to_string(i), std::to_string(i)});
  return t;
}

std::vector<uint8_t> Damaged(std::vector<uint8_t> table, size_t at, std::string bytes) {
  std::copy(bytes.begin(), bytes.end(), table.begin() + static_cast<long>(at));
  return table;
}

std::vector<uint8_t> Inserted(std::vector<uint8_t> table, size_t at, std::string bytes) {
  table.insert(table.begin() + static_cast<long>(at), bytes.begin(), bytes.end());
  return table;
}

// Offset of record r (from 1) of a Sound() table.
size_t RecordAt(int r) { return Sound().ComputedHeaderLength() + (r - 1) * Sound().ComputedRecordLength(); }

struct RepairRun {
  int code = -1;
  std::string errors;
};

RepairRun Repair(TestProgram& t, std::vector<std::string> names, RepairOptions options) {
  RepairRun r;
  options.error = [&r](std::string_view text) { r.errors += std::string(text) + "\n"; };
  r.code = BatchRepair(t.p, names, options);
  return r;
}

RepairOptions ToDirectory(std::string directory, bool force = false) {
  RepairOptions o;
  o.outputDirectory = std::move(directory);
  o.force = force;
  return o;
}

TEST(BatchRepair, MendsWhatNeedsNoPersonAndLeavesTheRest) {
  const auto sound = Sound().Build();
  struct Case {
    const char* what;
    std::vector<uint8_t> table;
    int code;
    std::string result;            // the table's last line
    std::vector<uint8_t> repaired;  // the copy written, or empty when none
  };
  const Case cases[] = {
      {"sound", sound, 0, " Result: sound, nothing to do.", {}},
      {"count too large", Sound().RecordCount(9).Build(), 0, " Result: repaired; written to OUT/T.DBF.", sound},
      {"end marks at record starts", Damaged(Damaged(sound, RecordAt(2), "\x1a"), RecordAt(5), "\x1a"), 0,
       " Result: repaired; written to OUT/T.DBF.", sound},
      // NULs before a number read as the spaces they stand for; a number with
      // a control byte in it no reader reads becomes blank rather than a
      // number that may not be the one written.
      {"bad bytes in single records", Damaged(Damaged(sound, RecordAt(1) + 7, std::string(2, '\0')), RecordAt(4) + 7, "\x01"),
       0, " Result: repaired; written to OUT/T.DBF.", Damaged(sound, RecordAt(4) + 7, "    ")},
      {"header damage", Sound().Version(0x77).Build(), 1,
       " Result: left alone; run Header repair in the full-screen program.", {}},
      // The records after the run are in step: each bad one is wrong in place,
      // and its unreadable number becomes blank.
      {"two bad records in a row", Damaged(Damaged(sound, RecordAt(2) + 8, "x"), RecordAt(3) + 8, "x"), 0,
       " Result: repaired; written to OUT/T.DBF.", Damaged(Damaged(sound, RecordAt(2) + 7, "    "), RecordAt(3) + 7, "    ")},
      // Stopping the count at a stray mark would hide the records after it:
      // the count takes them in, then EOF removal clears the mark.
      {"count too large, a stray end mark before sound records",
       Damaged(Sound().RecordCount(9).Build(), RecordAt(3), "\x1a"), 0, " Result: repaired; written to OUT/T.DBF.",
       sound},
      {"... and a bad record after it", Damaged(Damaged(Sound().RecordCount(9).Build(), RecordAt(3), "\x1a"),
                                                RecordAt(5) + 8, "x"),
       1,
       " Result: left alone; run Reset record count in the full-screen program (record 3 begins with an end mark and "
       "records follow it).",
       {}},
      {"junk after the last record", Inserted(sound, sound.size() - 1, "12345"), 1,
       " Result: left alone; the bytes after the last record belong to no record: look at them in the full-screen "
       "program.",
       {}},
      {"bytes inserted", Inserted(sound, RecordAt(3) + 2, "q"), 1,
       " Result: left alone; run Record repair in the full-screen program (the file is longer than its records: "
       "bytes were inserted).",
       {}},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.drive->MakeDirectory({"OUT"});
    t.Put("T.DBF", c.table);
    const RepairRun r = Repair(t, {"T.DBF"}, ToDirectory("OUT"));
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << t.console;
    EXPECT_NE(t.console.find(c.result + "\n\n 1 table(s): "), std::string::npos) << c.what << "\n" << t.console;
    EXPECT_EQ(t.FileBytes("T.DBF"), c.table) << c.what << ": the input was written";
    const std::vector<uint8_t>* copy = t.drive->FileBytes({"OUT", "T.DBF"});
    if (c.repaired.empty()) {
      EXPECT_EQ(copy, nullptr) << c.what;
    } else {
      ASSERT_NE(copy, nullptr) << c.what;
      EXPECT_EQ(*copy, c.repaired) << c.what;
    }
  }
}

TEST(BatchRepair, ShowsTheReportAndWhatWasDone) {
  TestProgram t;
  t.drive->MakeDirectory({"OUT"});
  t.Put("T.DBF", Sound().RecordCount(9).Build());
  Repair(t, {"T.DBF"}, ToDirectory("OUT"));
  EXPECT_EQ(t.console,
            "table T.DBF\n"
            " Data area in file smaller than expected, or record count indicated by header\n"
            "   is too large for file size.\n"
            // The viewer reads the end mark and the zeros behind the file as record 7.
            " File contains extraneous end of file markers.\n"
            " File contains record damage.\n"
            " 6 records match header pattern out of expected 9\n"
            " Data stored in record field do not match header definition for field.\n"
            
            " Recommended repair:  Reset record count.\n"
            " No header errors detected.\n"
            " Done: Reset record count: Record count set to 6.\n"
            " Result: repaired; written to OUT/T.DBF.\n"
            "\n"
            " 1 table(s): 0 sound, 1 repaired, 0 need the full-screen program, 0 could not be read or written.\n");
}

TEST(BatchRepair, InPlaceGivesTheBytesOfTheCopy) {
  const auto damaged = Damaged(Sound().RecordCount(9).Build(), RecordAt(3), "\x1a");
  TestProgram t;
  t.drive->MakeDirectory({"OUT"});
  t.Put("T.DBF", damaged);
  t.Put("U.DBF", damaged);
  EXPECT_EQ(Repair(t, {"T.DBF"}, ToDirectory("OUT")).code, 0) << t.console;
  RepairOptions inPlace;
  inPlace.inPlace = true;
  EXPECT_EQ(Repair(t, {"U.DBF"}, inPlace).code, 0) << t.console;
  ASSERT_NE(t.drive->FileBytes({"OUT", "T.DBF"}), nullptr);
  EXPECT_EQ(t.FileBytes("U.DBF"), *t.drive->FileBytes({"OUT", "T.DBF"}));
  EXPECT_NE(t.FileBytes("U.DBF"), damaged);
}

TEST(BatchRepair, WritesOnlyTheFileNamed) {
  // Two files whose names differ only in case: the one spelt as given is
  // repaired; a spelling that is neither names neither, and nothing is written.
  const auto damaged = Damaged(Sound().RecordCount(9).Build(), RecordAt(3), "\x1a");
  TestProgram t;
  t.Put("T.DBF", damaged);
  t.Put("t.dbf", damaged);
  RepairOptions inPlace;
  inPlace.inPlace = true;
  const RepairRun neither = Repair(t, {"t.DBF"}, inPlace);
  EXPECT_EQ(neither.code, 2);
  EXPECT_EQ(neither.errors, "vornhelm: t.DBF: names both T.DBF and t.dbf; give the name as it is spelt\n");
  EXPECT_EQ(t.FileBytes("T.DBF"), damaged);
  EXPECT_EQ(t.FileBytes("t.dbf"), damaged);
  EXPECT_EQ(Repair(t, {"T.DBF"}, inPlace).code, 0) << t.console;
  EXPECT_NE(t.FileBytes("T.DBF"), damaged);
  EXPECT_EQ(t.FileBytes("t.dbf"), damaged);
}

TEST(BatchRepair, RefusesToWriteOverFilesUnlessForced) {
  const auto damaged = Sound().RecordCount(9).Build();
  TestProgram t;
  t.drive->MakeDirectory({"OUT"});
  t.Put("T.DBF", damaged);
  t.drive->PutFile({"OUT", "T.DBF"}, Bytes("keep me"));
  // A copy left by an earlier run is no trouble reading or writing: a person decides.
  EXPECT_EQ(Repair(t, {"T.DBF"}, ToDirectory("OUT")).code, 1);
  EXPECT_NE(t.console.find(" Result: not repaired: OUT/T.DBF exists (--force replaces it).\n"), std::string::npos)
      << t.console;
  EXPECT_EQ(*t.drive->FileBytes({"OUT", "T.DBF"}), Bytes("keep me"));
  EXPECT_EQ(Repair(t, {"T.DBF"}, ToDirectory("OUT", true)).code, 0);
  EXPECT_EQ(*t.drive->FileBytes({"OUT", "T.DBF"}), Sound().Build());
  // Not even --force writes over a table of the run.
  EXPECT_EQ(Repair(t, {"T.DBF"}, ToDirectory("C:\\", true)).code, 2);
  EXPECT_EQ(t.FileBytes("T.DBF"), damaged);
}

TEST(BatchRepair, CopiesTheMemoFileAndLeavesNoHalfCopyBehind) {
  const auto table = TableBuilder().Version(0x83).Field("NOTE", 'M', 10).Row({"1"}).RecordCount(4).Build();
  std::vector<uint8_t> memo(1024, 0);
  memo[0] = 2;
  {
    // A zeroed next free block is the memo repair's: the copy gets it back.
    std::vector<uint8_t> zeroed = memo;
    zeroed[0] = 0;
    TestProgram t;
    t.drive->MakeDirectory({"OUT"});
    t.Put("M.DBF", TableBuilder().Version(0x83).Field("NOTE", 'M', 10).Row({"1"}).Build());
    t.Put("M.DBT", zeroed);
    EXPECT_EQ(Repair(t, {"M.DBF"}, ToDirectory("OUT")).code, 0) << t.console;
    EXPECT_NE(t.console.find(" Done: Memo repair: Memo repair completed sucessfully.\n"), std::string::npos) << t.console;
    ASSERT_NE(t.drive->FileBytes({"OUT", "M.DBT"}), nullptr);
    EXPECT_EQ(*t.drive->FileBytes({"OUT", "M.DBT"}), memo);
    EXPECT_EQ(t.FileBytes("M.DBT"), zeroed);
  }
  {
    TestProgram t;
    t.drive->MakeDirectory({"OUT"});
    t.Put("M.DBF", table);
    t.Put("M.DBT", memo);
    EXPECT_EQ(Repair(t, {"M.DBF"}, ToDirectory("OUT")).code, 0) << t.console;
    ASSERT_NE(t.drive->FileBytes({"OUT", "M.DBT"}), nullptr);
    EXPECT_EQ(*t.drive->FileBytes({"OUT", "M.DBT"}), memo);
  }
  TestProgram t;
  t.drive->MakeDirectory({"OUT"});
  t.Put("M.DBF", table);
  t.Put("M.DBT", memo);
  FaultyDos faulty(t.dos);
  faulty.FailNth(FaultyDos::Call::kWrite, 2, kDosWriteFault);  // the memo file's copy
  Program p(faulty, t.ui);
  RepairOptions options = ToDirectory("OUT");
  EXPECT_EQ(BatchRepair(p, {"M.DBF"}, options), 2);
  EXPECT_EQ(t.drive->FileBytes({"OUT", "M.DBF"}), nullptr) << t.console;
  EXPECT_EQ(t.drive->FileBytes({"OUT", "M.DBT"}), nullptr);
}

TEST(BatchRepair, BadArgumentsAndMissingFiles) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    RepairOptions options;
    std::string error;
  };
  RepairOptions both = ToDirectory("OUT");
  both.inPlace = true;
  const Case cases[] = {
      {"neither output directory nor in place", {"T.DBF"}, {}, "vornhelm: --repair needs --output-dir=DIR or --in-place\n"},
      {"both", {"T.DBF"}, both, "vornhelm: --repair takes --output-dir=DIR or --in-place, not both\n"},
      {"no such directory, nor its parent", {"T.DBF"}, ToDirectory("NO\\WHERE"),
       "vornhelm: --output-dir=NO\\WHERE: no such directory, nor its parent\n"},
      {"a file where the directory should be", {"T.DBF"}, ToDirectory("T.DBF"), "vornhelm: --output-dir=T.DBF: not a directory\n"},
      {"no files", {"-c"}, ToDirectory("OUT"), "vornhelm: --repair: no files given (see --help)\n"},
      {"a name that matches nothing", {"T.DBF", "X*.DBF"}, ToDirectory("OUT"), "vornhelm: X*.DBF: no such file\n"},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.drive->MakeDirectory({"OUT"});
    t.Put("T.DBF", Sound().Build());
    const RepairRun r = Repair(t, c.names, c.options);
    EXPECT_EQ(r.code, 2) << c.what;
    EXPECT_EQ(r.errors, c.error) << c.what;
  }
}

}  // namespace
}  // namespace vornhelm
