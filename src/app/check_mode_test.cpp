/*
 * Tests for check mode and for the switch reader, run against an in-memory program whose console
 * output is captured. RunCheck sets the option flags the way the command line would and then calls
 * CheckMode with default extras, so every exit code it returns is 0. Most tests compare the entire
 * console text against the banner, usage and summary constants, which fixes the order of lines and
 * every space. Each test or case builds a fresh TestProgram so no file or flag leaks between runs.
 */
#include "app/check_mode.h"

#include <gtest/gtest.h>

#include "app/switches.h"
#include "dos/fat_volume.h"
#include "testing/fat_image_builder.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

const std::string kStart =
    "\n VORNHELM check mode initiated\n"
    " VORNHELM xBASE table rescue. Free software; it comes with no warranty.\n\n";
const std::string kUsage =
    " No Files specified!  Usage:  vornhelm -d <filename.ext>\n"
    " Where <filename.ext> is a file or wildcard file specification for the DBF \n"
    " file(s) to be checked. The path to the file may be specified. \n\n";
const std::string kClean = "\n No errors have been detected in specified datafile(s). \n";
const std::string kDamaged =
    "\n WARNING !!!\n\x07 Errors have been detected in one or more DBF datafiles. \n"
    " Use VORNHELM to repair before using or backing up. \n";

// Two rows that pass every check; tests append bad rows to it or alter its header.
TableBuilder Sound() {
  TableBuilder t;
  t.Field("NAME", 'C', 6).Field("QTY", 'N', 4).Row({"bolt", "12"}).Row({"nut", "7"});
  return t;
}

// Runs check mode as the command line would, returning the console output.
std::string RunCheck(TestProgram& t, std::vector<std::string> arguments, int* exitCode = nullptr) {
  // ReadSwitches has to run first: PrintOptions and CheckOneFile read OptionFlags rather than the
  // arguments.
  size_t first = 0;
  t.p.OptionFlags = ReadSwitches(t.p.dos, arguments, first);
  const int code = CheckMode(t.p, arguments);
  if (exitCode) *exitCode = code;
  return t.console;
}

// A subdirectory whose clusters lie beyond the end of a cut image: the name
// may well be there, but the volume cannot be read, and that is what is said.
TEST(CheckMode, AnUnreadableVolumeIsNotAMissingFile) {
  testing_fat::FatImage image(testing_fat::Geometry::Floppy144());
  image.AddDirectory("SUB");
  image.AddFile("SUB\\T.DBF", Sound().Build());
  std::vector<uint8_t> bytes = image.Bytes();
  // Cutting the image at SUB's first cluster leaves the root entry for SUB in place but its
  // contents beyond the end, so the lookup hits a read failure instead of a missing name.
  bytes.resize(image.ClusterOffset(image.FirstCluster("SUB")));
  TestProgram t;
  std::unique_ptr<Drive> volume;
  std::string error;
  ASSERT_EQ(MountFatVolume(std::make_unique<MemoryDevice>(bytes), volume, error), kDosOk) << error;
  t.dos.Map('A', std::move(volume));
  const std::string out = RunCheck(t, {"-d", "A:\\SUB\\T.DBF"});
  EXPECT_EQ(out.find("File not found"), std::string::npos) << out;
  EXPECT_NE(out.find(" The volume holding A:\\SUB\\T.DBF cannot be read. \n"), std::string::npos) << out;
}

TEST(CheckMode, WithoutFilePrintsUsage) {
  TestProgram t;
  int code = -1;
  // The code is 0 because exit statuses are off by default.
  EXPECT_EQ(RunCheck(t, {"-d"}, &code), kStart + kUsage);
  EXPECT_EQ(code, 0);
}

TEST(CheckMode, SoundTableAndOptionLines) {
  TestProgram t;
  t.Put("A.DBF", Sound().Build());
  // "/D" is taken as a switch, and "-gx" echoes German a second time.
  EXPECT_EQ(RunCheck(t, {"/D", "-g", "-gx", "A.DBF"}),
            kStart + " Options specified are: \n   German Character set.\n   German Character set.\n" +
                "checking A.DBF  \n No errors detected\n" + kClean);
}

TEST(CheckMode, BriefRunPrintsOnlyDamagedFiles) {
  TestProgram t;
  t.Put("A.DBF", Sound().Build());
  t.Put("B.DBF", Sound().Row({"\x01", "1"}).Build());
  t.Put("C.TXT", Sound().Row({"\x01", "1"}).Build());
  // Brief mode prints nothing for the sound A.DBF. C.TXT does not match the pattern, and the
  // options header appears even though -b has no echo line.
  EXPECT_EQ(RunCheck(t, {"-d", "-b", "*.dbf"}),
            kStart + " Options specified are: \nFile: B.DBF  Error(s) in file \n" + kDamaged);
  TestProgram clean;
  clean.Put("A.DBF", Sound().Build());
  EXPECT_EQ(RunCheck(clean, {"-D", "-B", "*.DBF"}), kStart + " Options specified are: \n" + kClean);
}

struct VerdictCase {
  const char* what;
  std::vector<uint8_t> table;
  std::string verdict;  // everything between "checking ..." and the summary
  bool damaged;
};

TEST(CheckMode, VerdictsPerFile) {
  // No end mark, then three bytes cut from the last record, so the data area is short rather than
  // merely missing its mark.
  auto cutData = Sound().NoEofMark().Build();
  cutData.resize(cutData.size() - 3);
  // The header claims three records while only two rows are written.
  auto lastByteCut = Sound().RecordCount(3).Build();
  const VerdictCase cases[] = {
      {"no records: the data area is not looked at", Sound().RecordCount(0).NoEofMark().Build(),
       " No errors detected\n", false},
      {"missing end mark is a warning only", Sound().NoEofMark().Build(),
       "Warning: No DBF end of file marker present in file, No errors detected\n", false},
      {"deleted records are no damage", Sound().Row({"gone", "1"}, '*').Build(), " No errors detected\n", false},
      {"bad record", Sound().Row({"ok", "1x"}).Row({"\x02", "1"}).Build(), " Error(s) in file\n", true},
      {"end mark as a deletion flag", Sound().Row({"x", "1"}, '\x1a').Row({"y", "2"}).Build(),
       " Error(s) in file\n", true},
      {"short data area", cutData, " Error(s) in file\n", true},
      {"count too large", lastByteCut, " Error(s) in file\n", true},
      {"header damage", Sound().Date(99, 13, 1).Build(), " Error(s) in file \n", true},
      {"header shorter than 32 bytes", std::vector<uint8_t>(31, 3), " Error(s) in file \n", true},
  };
  for (const VerdictCase& c : cases) {
    // A fresh program per case, so handles and damage flags start empty.
    TestProgram t;
    t.Put("T.DBF", c.table);
    EXPECT_EQ(RunCheck(t, {"-d", "T.DBF"}), kStart + "checking T.DBF  \n" + c.verdict + (c.damaged ? kDamaged : kClean))
        << c.what;
  }
}

TEST(CheckMode, MemoFileMessages) {
  // Version 0x83 with a memo field makes the checker look for M.DBT next to the table.
  const auto table = TableBuilder().Version(0x83).Field("NOTE", 'M', 10).Row({"1"}).Build();
  {
    TestProgram t;
    t.Put("M.DBF", table);
    EXPECT_EQ(RunCheck(t, {"-d", "M.DBF"}), kStart + "checking M.DBF  \n Warning: no memo file M.DBT found with dbf file\n"
                                                 " No errors detected\n" + kClean);
  }
  {
    TestProgram t;
    t.Put("M.DBF", table);
    std::vector<uint8_t> memo(512, 0);
    // Sets the memo header's next free block to 9 in a file one 512-byte block long; this is
    // reported as a memo error, yet the table itself is still judged sound.
    memo[0] = 9;
    t.Put("M.DBT", memo);
    EXPECT_EQ(RunCheck(t, {"-d", "M.DBF"}),
              kStart + "checking M.DBF  \nMemo file M.DBT has error(s) No errors detected\n" + kClean);
  }
}

TEST(CheckMode, NoMatchPrintsNoSummaryAndNoUsage) {
  TestProgram t;
  // A name was given: no usage block after it.
  EXPECT_EQ(RunCheck(t, {"-d", "*.DBF"}), kStart + " File not found !! \n\n");
}

TEST(CheckMode, ANameMeansTheFileSpeltSo) {
  // T.DBF is sound and t.dbf damaged: each name checks its own file only; a
  // spelling of neither names neither and checks nothing.
  const struct {
    const char* name;
    std::string out;
  } cases[] = {
      {"T.DBF", "checking T.DBF  \n No errors detected\n" + kClean},
      {"t.dbf", "checking t.dbf  \n Error(s) in file\n" + kDamaged},
      {"T.dbf", " T.dbf: names both T.DBF and t.dbf; give the name as it is spelt \n"},
  };
  for (const auto& c : cases) {
    TestProgram t;
    t.Put("T.DBF", Sound().Build());
    t.Put("t.dbf", Sound().Row({"\x01", "1"}).Build());
    EXPECT_EQ(RunCheck(t, {"-d", c.name}), kStart + c.out) << c.name;
  }
}

TEST(CheckMode, SeveralFileArgumentsShareOneSummary) {
  TestProgram t;
  t.Put("A.DBF", Sound().Build());
  t.Put("B.DBF", Sound().Row({"\x01", "1"}).Build());
  EXPECT_EQ(RunCheck(t, {"-d", "A.DBF", "B.DBF"}),
            kStart + "checking A.DBF  \n No errors detected\nchecking B.DBF  \n Error(s) in file\n" + kDamaged);
}

TEST(CheckMode, ReadsRecordsAcrossManyBuffers) {
  // Records straddle the read buffer; the second-last record is bad.
  TableBuilder table;
  table.Field("NAME", 'C', 200).Field("QTY", 'N', 7);
  // Each record is 1 + 200 + 7 = 208 bytes, so 20002 records come to about 4 MB and span many
  // buffer reads, which tests record boundaries that fall inside a buffer.
  for (int i = 0; i < 20000; ++i) table.Row({"item " + std::to_string(i), std::to_string(i)});
  table.Row({"bad", "1x5"}).Row({"last", "9"});
  TestProgram t;
  t.Put("T.DBF", table.Build());
  EXPECT_EQ(RunCheck(t, {"-d", "T.DBF"}), kStart + "checking T.DBF  \n Error(s) in file\n" + kDamaged);
}

TEST(Switches, WalkStopsAtTheFirstOtherArgument) {
  TestProgram t;
  size_t first = 0;
  // Only the first letter after the sign counts, so "-db" yields check mode alone, and first
  // points at the file name.
  EXPECT_EQ(ReadSwitches(t.dos, {"-db", "x.dbf"}, first), kOptCheckMode);
  EXPECT_EQ(first, 1u);
  // A non-switch in first place stops the walk at once: no flags and first stays 0.
  EXPECT_EQ(ReadSwitches(t.dos, {"x.dbf", "-d"}, first), 0u);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(ReadSwitches(t.dos, {"-x", "-i", "-Q"}, first), kOptIVersion);
  // A leading "/" followed by a path is not read as a switch, so first stops at the host path.
  EXPECT_EQ(ReadSwitches(t.dos, {"/d", "/tmp/data/x.dbf", "-b"}, first), kOptCheckMode);  // a host path
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(t.console, "");
}

TEST(Switches, NoticesOfMAndVWaitForAKey) {
  TestProgram t;
  // "xy" supplies the two keys the m and v notices wait for.
  t.dos.CaptureConsole(&t.console, "xy");
  size_t first = 0;
  EXPECT_EQ(ReadSwitches(t.dos, {"-m", "-v", "-g"}, first), kOptGerman);
  EXPECT_EQ(t.console,
            "\n\n The m option switch is no longer used"
            "\n To start VORNHELMin monochrome mode enter the DOS command\n"
            "\n   mode bw80\n"
            "\n prior to running VORNHELM\n\n"
            "\n  ......press any key to continue or ^C to exit now"
            "\n\n The v option switch is no longer used"
            "\n  ......press any key to continue");
  EXPECT_EQ(t.dos.ConsoleKey(), 0);  // both keys were read
}

// With standard input not a terminal (a pipe, a file) nobody can press the
// key: the notices are printed and the run goes on at once.
TEST(Switches, NoticesWaitOnlyWhenInputIsATerminal) {
  TestProgram t;
  // The final false says console input is not a terminal.
  t.dos.CaptureConsole(&t.console, "xy", false);
  size_t first = 0;
  EXPECT_EQ(ReadSwitches(t.dos, {"-d", "-v", "-m", "T.DBF"}, first), kOptCheckMode);
  EXPECT_NE(t.console.find("press any key to continue"), std::string::npos);
  EXPECT_EQ(t.dos.ConsoleKey(), 'x');  // neither key was taken
}

}  // namespace
}  // namespace vornhelm
