// Check mode for scripts: --json lines, --exit-status, unreadable tables and
// the naming of names that matched nothing.
#include "app/check_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/check_mode.h"
#include "app/switches.h"
#include "dos/faulty_dos.h"
#include "testing/dialect_tables.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

using nlohmann::json;

// Runs check mode the way the command line does and checks its JSON lines and exit codes. RunCheck
// reads the switches into OptionFlags, collects the error callback's messages and returns the exit
// code. Lines parses each console line as JSON and fails the test if the output lacks a final line
// break. Sound builds a clean two-record table that the tests extend with bad rows, wrong counts,
// other versions or a missing end mark. FirstUnreadable makes the first open fail with access
// denied.
TableBuilder Sound() {
  TableBuilder t;
  t.Field("NAME", 'C', 6).Field("QTY", 'N', 4).Row({"bolt", "12"}).Row({"nut", "7"});
  return t;
}

// The exit code and every message passed to the error callback, each ending in a line break.
struct CheckRun {
  int code = -1;
  std::string errors;
};

// Switches are read first because CheckMode relies on OptionFlags (here "-d"); the lambda captures
// `r` by reference, so errors land in the returned result.
CheckRun RunCheck(Program& p, std::vector<std::string> arguments, bool asJson, bool exitStatus) {
  CheckRun r;
  size_t first = 0;
  p.OptionFlags = ReadSwitches(p.dos, arguments, first);
  CheckModeExtras extras{asJson, exitStatus, [&r](std::string_view text) { r.errors += std::string(text) + "\n"; }};
  r.code = CheckMode(p, arguments, extras);
  return r;
}

std::vector<json> Lines(const std::string& console) {
  std::vector<json> lines;
  size_t start = 0;
  // Each complete line is parsed on its own; `start` ends one past the last line break, so it
  // equals the console size only when the output ends with one.
  for (size_t end; (end = console.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(json::parse(console.substr(start, end - start)));
  EXPECT_EQ(start, console.size()) << "output does not end with a line break";
  return lines;
}

// Two sound tables, A.DBF and B.DBF; the first cannot be opened.
struct FirstUnreadable {
  // Members are built in declaration order, so `t` exists before `faulty` wraps its DOS, and `p`
  // runs on `faulty`.
  FirstUnreadable() : faulty(t.dos), p(faulty, t.ui) {
    t.Put("A.DBF", Sound().Build());
    t.Put("B.DBF", Sound().Build());
    // The first open call fails, which is A.DBF's, since arguments and matches are taken in order.
    faulty.FailNth(FaultyDos::Call::kOpen, 1, kDosAccessDenied);
  }
  TestProgram t;
  FaultyDos faulty;
  Program p;
};

TEST(CheckJson, OneObjectPerTableWithVerdictDamageAndRepair) {
  TestProgram t;
  t.Put("A.DBF", Sound().Build());
  // "1x" in the numeric field and a control byte in NAME give two bad records of four, so
  // BadFieldData and BadCharData are reported with record repair.
  t.Put("B.DBF", Sound().Row({"ok", "1x"}).Row({"\x02", "1"}).Build());
  // The header claims 3 records while 2 are stored, which gives DataAreaShort and CountTooLarge,
  // mended by resetting the count.
  t.Put("C.DBF", Sound().RecordCount(3).NoEofMark().Build());
  t.Put("D.DBF", Sound().Version(0x77).Build());
  // The row built with a 0x1A byte is reported as EofInRecords, which is mended by eof_removal.
  t.Put("E.DBF", Sound().Row({"x", "1"}, '\x1a').Row({"y", "2"}).Build());
  const CheckRun r = RunCheck(t.p, {"-d", "*.DBF"}, true, false);
  // Damaged tables still give 0 because --exit-status is off.
  EXPECT_EQ(r.code, 0);
  const std::vector<json> lines = Lines(t.console);
  ASSERT_EQ(lines.size(), 5u) << t.console;
  EXPECT_EQ(lines[0], json::parse(R"({"path":"A.DBF","dialect":"dbase3","verdict":"ok","damage":[],"repair":"none",
      "record_count":2,"records_ok":2,"warnings":[],"code_page":null,"code_page_source":"text"})"));
  EXPECT_EQ(lines[1], json::parse(R"({"path":"B.DBF","dialect":"dbase3","verdict":"damaged","damage":["BadFieldData","BadCharData"],
      "repair":"record_repair","record_count":4,"records_ok":2,"warnings":[],"code_page":null,
      "code_page_source":"text"})"));
  EXPECT_EQ(lines[2]["damage"], json::parse(R"(["DataAreaShort","CountTooLarge"])"));
  EXPECT_EQ(lines[2]["repair"], "reset_record_count");
  EXPECT_EQ(lines[3]["verdict"], "damaged");
  EXPECT_EQ(lines[3]["damage"], json::parse(R"(["BadVersion"])"));
  EXPECT_EQ(lines[3]["repair"], "header_repair");
  EXPECT_EQ(lines[4]["damage"], json::parse(R"(["EofInRecords"])"));
  EXPECT_EQ(lines[4]["repair"], "eof_removal");
  EXPECT_EQ(r.errors, "");
}

TEST(CheckJson, WarningsDoNotMakeATableDamaged) {
  const auto memoTable = TableBuilder().Version(0x83).Field("NOTE", 'M', 10).Row({"1"}).Build();
  TestProgram t;
  t.Put("M.DBF", memoTable);
  t.Put("N.DBF", memoTable);
  std::vector<uint8_t> memo(512, 0);  // next free block 0: damaged
  t.Put("N.DBT", memo);
  t.Put("E.DBF", Sound().NoEofMark().Build());
  RunCheck(t.p, {"-d", "M.DBF", "N.DBF", "E.DBF"}, true, false);
  const std::vector<json> lines = Lines(t.console);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["warnings"], json::parse(R"(["no_memo_file"])"));
  EXPECT_EQ(lines[0]["missing_memo_file"], "M.DBT");
  // N.DBT exists, so only M.DBF's line names a missing memo file.
  EXPECT_FALSE(lines[1].contains("missing_memo_file"));
  // The one record points at block 1, which the memo file does not hold.
  EXPECT_EQ(lines[1]["warnings"], json::parse(R"(["memo_header_damage","memo_pointer_damage"])"));
  EXPECT_EQ(lines[1]["repair"], "memo_repair");
  EXPECT_EQ(lines[2]["warnings"], json::parse(R"(["no_eof_mark"])"));
  // Memo damage and a missing end mark are warnings only; every verdict stays "ok".
  for (const json& line : lines) EXPECT_EQ(line["verdict"], "ok") << line;
}

// Each table names its dialect; one of today's layouts is judged by its own
// rules, and what is odd in it but valid is a warning.
TEST(CheckJson, NamesTheDialectOfEachTable) {
  TestProgram t;
  t.Put("A.DBF", TableBuilder().Version(0x30).Field("N", 'I', 4).Field("M", 'M', 4).HeaderLength(32 + 64 + 264)
                     .Record(" " + BinaryText({0x01, 0x00, 0x1A, 0xFF, 0x00, 0x00, 0x00, 0x00})).Build());
  t.Put("B.DBF", SoundDbase7Table(0x04));
  // An all-zero update date is a warning, not damage.
  t.Put("C.DBF", Sound().Date(0, 0, 0).Build());
  t.Put("D.DBF", Sound().Version(0x02).BuildDbase2());
  t.Put("E.DBF", TableBuilder().Version(0x43).Field("A", 'C', 1).Row({"x"}).Build());
  RunCheck(t.p, {"-d", "*.DBF"}, true, false);
  const std::vector<json> lines = Lines(t.console);
  ASSERT_EQ(lines.size(), 5u);
  // Matches follow name order, so A.DBF through E.DBF pair with these entries by index.
  const char* dialects[] = {"visual_foxpro", "dbase7", "dbase3", "dbase2", "dbase4"};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["dialect"], dialects[i]) << lines[i];
    EXPECT_EQ(lines[i]["verdict"], "ok") << lines[i];
  }
  EXPECT_EQ(lines[0]["warnings"], json::parse(R"(["no_memo_file"])"));
  EXPECT_EQ(lines[0]["missing_memo_file"], "A.FPT");
  EXPECT_EQ(lines[2]["warnings"], json::parse(R"(["no_update_date"])"));
}

TEST(CheckJson, UnreadableAndMissingTablesAreNamedAndTheRunGoesOn) {
  FirstUnreadable f;
  const CheckRun r = RunCheck(f.p, {"-d", "A.DBF", "NONE.DBF", "B.DBF"}, true, true);
  const std::vector<json> lines = Lines(f.t.console);
  ASSERT_EQ(lines.size(), 3u);
  // A.DBF fails to open and NONE.DBF matches nothing, yet B.DBF is still checked; with
  // --exit-status the unreadable tables make the code 2.
  EXPECT_EQ(lines[0], json::parse(R"({"path":"A.DBF","verdict":"unreadable","reason":"permission denied"})"));
  EXPECT_EQ(lines[1], json::parse(R"({"path":"NONE.DBF","verdict":"unreadable","reason":"not found"})"));
  EXPECT_EQ(lines[2]["verdict"], "ok");
  EXPECT_EQ(r.code, 2);
}

TEST(CheckExitStatus, ZeroOneOrTwo) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    int failOpen;  // which open fails (0: none)
    int code;
  };
  const Case cases[] = {
      {"all sound", {"A.DBF"}, 0, 0},
      {"one damaged", {"A.DBF", "BAD.DBF"}, 0, 1},
      {"a name that matches nothing", {"A.DBF", "X*.DBF"}, 0, 2},
      {"a table that cannot be opened, beside a damaged one", {"A.DBF", "BAD.DBF"}, 1, 2},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.Put("A.DBF", Sound().Build());
    t.Put("BAD.DBF", Sound().Row({"\x02", "1"}).Build());
    FaultyDos faulty(t.dos);
    // Failing the first open hits A.DBF, so in the last case the unreadable table outranks
    // BAD.DBF's damage and the code is 2, not 1.
    if (c.failOpen) faulty.FailNth(FaultyDos::Call::kOpen, c.failOpen, kDosAccessDenied);
    Program p(faulty, t.ui);
    std::vector<std::string> arguments{"-d"};
    arguments.insert(arguments.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(RunCheck(p, arguments, false, true).code, c.code) << c.what;
    // A fresh program without the faulty wrapper, run over the same arguments, shows that without
    // --exit-status even damage and unmatched names give 0.
    TestProgram plain;  // without --exit-status, always 0
    plain.Put("A.DBF", Sound().Build());
    plain.Put("BAD.DBF", Sound().Row({"\x02", "1"}).Build());
    EXPECT_EQ(RunCheck(plain.p, arguments, false, false).code, 0) << c.what;
  }
}

TEST(CheckExitStatus, UnreadableTableIsNamedWithItsReasonAndTheRunGoesOn) {
  FirstUnreadable f;
  RunCheck(f.p, {"-d", "*.DBF"}, false, true);
  EXPECT_NE(f.t.console.find("checking A.DBF  \n File cannot be read: permission denied \nchecking B.DBF  \n"
                           " No errors detected\n"),
            std::string::npos)
      << f.t.console;
  // Without the new options the old behaviour stays: the run ends there.
  FirstUnreadable old;
  RunCheck(old.p, {"-d", "*.DBF"}, false, false);
  // With neither --json nor --exit-status, an unreadable table ends the run with the older
  // not-found message.
  EXPECT_TRUE(old.t.console.ends_with("checking A.DBF  \n File not found or not in specified directory. \n")) << old.t.console;
}

TEST(CheckMode, NameThatMatchesNothingIsNamedOnTheSide) {
  TestProgram t;
  const CheckRun r = RunCheck(t.p, {"-d", "SALES.DBF"}, false, false);
  // An unmatched name goes to the error callback, leaving the console text untouched.
  EXPECT_EQ(r.errors, "vornhelm: SALES.DBF: no such file\n");
  EXPECT_EQ(t.console.find("SALES"), std::string::npos) << "the console text stays as it was";
}

// The code page and where it came from; values readers accept but a person
// should know of as warnings; records the count leaves out as damage.
TEST(CheckJson, CodePageOdditiesAndRecordsPastTheCount) {
  TestProgram t;
  std::vector<uint8_t> ansi = TableBuilder().Field("NAME", 'C', 6).Field("QTY", 'N', 4)
                                  .Row({"M\xfcller", "****"}).Row({"Kim", "1,5"}).Build();
  // Header byte 29 is set to 0x03, which the diagnosis reports below as cp1252 taken from the
  // language driver.
  ansi[29] = 0x03;
  t.Put("A.DBF", ansi);
  // The header claims 1 record while 2 are stored, so CountTooSmall is damage and resetting the
  // count is the repair.
  t.Put("B.DBF", Sound().RecordCount(1).Build());
  const CheckRun r = RunCheck(t.p, {"-d", "*.DBF"}, true, false);
  const std::vector<json> lines = Lines(t.console);
  ASSERT_EQ(lines.size(), 2u) << t.console;
  EXPECT_EQ(lines[0]["verdict"], "ok");
  EXPECT_EQ(lines[0]["code_page"], "cp1252");
  EXPECT_EQ(lines[0]["code_page_source"], "language_driver");
  EXPECT_EQ(lines[0]["warnings"], json::parse(R"(["numeric_overflow","decimal_comma","fraction_in_integer_field"])"));
  EXPECT_EQ(lines[1]["verdict"], "damaged");
  EXPECT_EQ(lines[1]["damage"], json::parse(R"(["CountTooSmall"])"));
  EXPECT_EQ(lines[1]["repair"], "reset_record_count");
}

}  // namespace
}  // namespace vornhelm
