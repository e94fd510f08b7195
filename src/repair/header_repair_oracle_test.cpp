// Header repairs held against readers we did not write. Tables come from
// python3-dbf (dBASE III and Clipper), shapelib and GDAL; the damaged copy
// is repaired in the program over a host directory, and every repaired file
// must read back in python3-dbfread, python3-dbf, shapelib's dbfdump and
// GDAL's ogrinfo exactly as the undamaged table does. The damaged input is
// never written: its bytes and its modification time stay as they were.
// A missing tool fails these tests.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "dbf/data_file_access.h"
#include "dos/host_drive.h"
#include "screens/header_repair_screens.h"
#include "screens/header_editor.h"
#include "repair/header_repair.h"
#include "testing/header_tables.h"
#include "testing/host_tools.h"
#include "testing/shell_fixture.h"
#include "testing/tmux_session.h"
#include "ui/message_numbers.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

const fs::path kPython = "/usr/bin/python3";
const fs::path kDbfCreate = "/usr/bin/dbfcreate";
const fs::path kDbfAdd = "/usr/bin/dbfadd";
const fs::path kDbfDump = "/usr/bin/dbfdump";
const fs::path kOgr2Ogr = "/usr/bin/ogr2ogr";
const fs::path kOgrInfo = "/usr/bin/ogrinfo";

// Prints what the two Python readers make of a table: the field names, then
// one line a record, from each reader.
const char* kPythonReaders = R"(
import sys, dbf, dbfread
name = sys.argv[1]
r = dbfread.DBF(name, char_decode_errors='strict')
print('dbfread', r.field_names)
for rec in r: print('dbfread', [rec[f] for f in r.field_names])
t = dbf.Table(name)
t.open(dbf.READ_ONLY)
print('dbf', dbf.field_names(t))
for rec in t: print('dbf', [rec[f] for f in dbf.field_names(t)])
t.close()
)";

// The layout's 50 records in python3-dbf, `kind` db3 or clp; `first` is the
// number of the first record.
std::string PythonTable(const std::string& file, const std::string& kind, int first, int count,
                        const std::string& nameField = "NAME C(10)") {
  std::ostringstream s;
  s << "import dbf, datetime\n"
    << "t = dbf.Table('" << file << "', '" << nameField << "; AMOUNT N(8,2); WHEN D; OK L', dbf_type='" << kind
    << "')\n"
    << "t.open(dbf.READ_WRITE)\n"
    << "for n in range(" << first << ", " << first + count << "):\n"
    << "    t.append(('Name %d with more' % n if " << (nameField != "NAME C(10)" ? "True" : "False")
    << " else 'Name %d' % n, n * 3 + (n * 7 % 100) / 100.0, datetime.date(2024, n % 12 + 1, n % 28 + 1), n % 3 == 0))\n"
    << "t.close()\n";
  return s.str();
}

class HeaderRepairOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& tool : {kPython, kDbfCreate, kDbfAdd, kDbfDump, kOgr2Ogr, kOgrInfo})
      ASSERT_TRUE(IsExecutable(tool)) << tool << " is missing (scripts/setup installs it)";
    f.dos.Map('D', std::make_unique<HostDrive>(dir.path().string()));
  }

  void Run(const std::vector<std::string>& argv) {
    const CommandResult r = RunCommand(argv, dir.path());
    ASSERT_EQ(r.exitCode, 0) << argv[0] << "\n" << r.out << r.err;
  }
  void Python(const std::string& script) { Run({kPython.string(), "-c", script}); }

  // Everything the four readers print for `file`, with the file's own name
  // taken out.
  std::string Readers(const std::string& file) {
    std::string all;
    CommandResult r = RunCommand({kPython.string(), "-c", kPythonReaders, file}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.err;
    all += r.out;
    r = RunCommand({kDbfDump.string(), "-m", file}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.err;
    all += r.out;
    r = RunCommand({kOgrInfo.string(), "-al", "-q", file}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.err;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      // Field values and feature numbers; the layer's name and its date are not the table's.
      if (line.rfind("OGRFeature(", 0) == 0) all += "feature " + line.substr(line.find("):")) + "\n";
      else if (line.rfind("  ", 0) == 0 && line.find(" = ") != std::string::npos) all += "ogr" + line + "\n";
    }
    return all;
  }

  size_t Lines(const std::string& text, const std::string& start) {
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(start, 0) == 0) ++count;
    return count;
  }

  // A copy of `pristine` with its header wrecked, dated in the past so that
  // a write would show.
  void Damage(const std::string& pristine, const std::string& damaged, size_t extraHeader = 0) {
    std::vector<uint8_t> bytes = ReadBytes(dir / pristine);
    if (extraHeader) {
      const uint16_t length = static_cast<uint16_t>(bytes[8] | bytes[9] << 8);
      bytes.insert(bytes.begin() + length, extraHeader, 0);
      PutLe16(&bytes[8], static_cast<uint16_t>(length + extraHeader));
    }
    WreckHeader(bytes);
    WriteBytes(dir / damaged, bytes);
    fs::last_write_time(dir / damaged, fs::file_time_type::clock::now() - std::chrono::hours(48));
    damagedBytes = bytes;
    damagedTime = fs::last_write_time(dir / damaged);
  }

  void ExpectInputUntouched(const std::string& damaged) {
    EXPECT_EQ(ReadBytes(dir / damaged), damagedBytes);
    EXPECT_EQ(fs::last_write_time(dir / damaged), damagedTime);
  }

  void Open(const std::string& name) {
    f.Start();
    f.p().shell.workingDirectory = "D:\\";
    f.p().shell.inputFileName = name;
    f.Command(12);
    ASSERT_TRUE(f.p().State(InputOpen));
  }

  void Type(const std::string& text) {
    f.term.Type(text);
    f.term.Key(kKeyEnter);
  }

  // From the output prompt to the end: `source` answers the donor question.
  void ScriptRepair(const std::string& donor) {
    Type("OUT.DBF");
    if (donor.empty()) {
      f.term.Key('N');
      for (int key : ConstructionKeys(0)) f.term.Key(key);
    } else {
      f.term.Key('Y');
      Type(donor);
      f.term.Key(kKeyEnter);
    }
    for (int key : std::vector<int>{kKeyEnter, 'Y', 'Y', kKeyEnter}) f.term.Key(key);
  }

  void RepairAndJudge(const std::string& pristine, const std::string& donor) {
    Damage(pristine, "BAD.DBF");
    Open("BAD.DBF");
    ScriptRepair(donor);
    EXPECT_EQ(HeaderRepair(f.p(), f.shell(), kHeaderRepairScreens), kHeaderRepairDone);
    EXPECT_EQ(f.term.Remaining(), 0u);
    CloseDataFile(f.p());
    const std::string expected = Readers(pristine);
    EXPECT_EQ(Readers("OUT.DBF"), expected);
    EXPECT_EQ(Lines(expected, "dbfread ["), 1u + 50u);  // the field names, then the records
    ExpectInputUntouched("BAD.DBF");
  }

  TempDir dir;
  ShellFixture f;
  std::vector<uint8_t> damagedBytes;
  fs::file_time_type damagedTime;
};

TEST_F(HeaderRepairOracle, DonorRepairOfADbase3Table) {
  Python(PythonTable("T.DBF", "db3", 1, 50));
  Python(PythonTable("DONOR.DBF", "db3", 500, 7));
  RepairAndJudge("T.DBF", "DONOR.DBF");
}

TEST_F(HeaderRepairOracle, DonorRepairOfAClipperTable) {
  Python(PythonTable("T.DBF", "clp", 1, 50));
  Python(PythonTable("DONOR.DBF", "clp", 500, 3));
  RepairAndJudge("T.DBF", "DONOR.DBF");
}

TEST_F(HeaderRepairOracle, DonorRepairOfAShapelibTable) {
  Run({kDbfCreate.string(), "SHAPE", "-s", "NAME", "10", "-n", "AMOUNT", "8", "2"});
  Run({kDbfCreate.string(), "SDONOR", "-s", "NAME", "10", "-n", "AMOUNT", "8", "2"});
  for (int n = 1; n <= 50; ++n) Run({kDbfAdd.string(), "SHAPE.dbf", LayoutName(n), LayoutAmount(n)});
  Run({kDbfAdd.string(), "SDONOR.dbf", "Donor", "1.5"});
  RepairAndJudge("SHAPE.dbf", "SDONOR.dbf");
}

TEST_F(HeaderRepairOracle, DonorRepairOfAGdalTable) {
  std::string csv = "NAME,AMOUNT,WHEN\n";
  for (int n = 1; n <= 50; ++n)
    csv += LayoutName(n) + "," + LayoutAmount(n) + ",2024/03/" + std::to_string(n % 28 + 1) + "\n";
  WriteBytes(dir / "G.csv", std::vector<uint8_t>(csv.begin(), csv.end()));
  const std::string types = "\"String(10)\",\"Real(8.2)\",\"Date\"\n";
  WriteBytes(dir / "G.csvt", std::vector<uint8_t>(types.begin(), types.end()));
  Run({kOgr2Ogr.string(), "-f", "ESRI Shapefile", "GDAL.dbf", "G.csv"});
  Run({kOgr2Ogr.string(), "-f", "ESRI Shapefile", "-where", "NAME = 'Name 7'", "GDONOR.dbf", "G.csv"});
  RepairAndJudge("GDAL.dbf", "GDONOR.dbf");
}

TEST_F(HeaderRepairOracle, AnOldHeaderLongerThanTheDonors) {
  Python(PythonTable("T.DBF", "db3", 1, 50));
  Python(PythonTable("DONOR.DBF", "db3", 500, 2));
  Damage("T.DBF", "BAD.DBF", 64);
  Open("BAD.DBF");
  ScriptRepair("DONOR.DBF");
  EXPECT_EQ(HeaderRepair(f.p(), f.shell(), kHeaderRepairScreens), kHeaderRepairDone);
  EXPECT_EQ(f.EventsShowing(" ok to re-align past 225 characters of file?"), 1);
  CloseDataFile(f.p());
  // The bytes behind the data stay in the file; the readers stop at the count.
  EXPECT_EQ(fs::file_size(dir / "OUT.DBF"), damagedBytes.size());
  EXPECT_EQ(Readers("OUT.DBF"), Readers("T.DBF"));
  ExpectInputUntouched("BAD.DBF");
}

TEST_F(HeaderRepairOracle, ConstructionOverTheRawData) {
  Python(PythonTable("T.DBF", "db3", 1, 50));
  RepairAndJudge("T.DBF", "");
}

TEST_F(HeaderRepairOracle, HeaderEditorOnAnOutputCopy) {
  Python(PythonTable("T.DBF", "db3", 1, 50, "NAME C(20)"));
  fs::last_write_time(dir / "T.DBF", fs::file_time_type::clock::now() - std::chrono::hours(48));
  damagedBytes = ReadBytes(dir / "T.DBF");
  damagedTime = fs::last_write_time(dir / "T.DBF");
  Open("T.DBF");
  Type("OUT.DBF");
  ASSERT_EQ(f.shell().ChooseOutputFile(msg::kOutputForHeaderRepair), 0);
  // Split NAME (20) into 12 + 8, count 10 records, write a header copy.
  for (int key : std::vector<int>{'E', kKeyTab, kKeyTab}) f.term.Key(key);
  f.term.Type("10");
  for (int i = 0; i < 4; ++i) f.term.Key(kKeyTab);
  f.term.Key(kKeySplitField);
  Type("8");
  f.term.Key(kKeyF10).Key('W');
  Type("HDR.DBF");
  f.term.Key(kKeyEnter).Key('Q');
  EXPECT_EQ(HeaderEditor(f.p()), 0);
  EXPECT_EQ(f.term.Remaining(), 0u);
  EXPECT_EQ(f.p().file.workingHeader.recordCount, 10u);
  CloseDataFile(f.p());
  const std::string split = Readers("OUT.DBF");
  // dbfread reads up to the end-of-file mark whatever the count says.
  EXPECT_EQ(Lines(split, "dbf ["), 1u + 10u);
  EXPECT_EQ(Lines(split, "feature "), 10u);
  EXPECT_NE(split.find("dbfread ['NAME', 'FIELD5', 'AMOUNT', 'WHEN', 'OK']"), std::string::npos) << split;
  EXPECT_NE(split.find("dbfread ['Name 1 with', 'more', 3.07, datetime.date(2024, 2, 2), False]"), std::string::npos)
      << split;
  const std::string copy = Readers("HDR.DBF");
  EXPECT_NE(copy.find("dbfread ['NAME', 'FIELD5', 'AMOUNT', 'WHEN', 'OK']"), std::string::npos) << copy;
  EXPECT_EQ(Lines(copy, "dbfread ["), 1u);
  EXPECT_EQ(Lines(copy, "feature "), 0u);

  // Joined again with the count back at 50: the readers see the table as made.
  f.p().shell.inputFileName = "OUT.DBF";
  f.Command(12);
  for (int key : std::vector<int>{'E', kKeyTab, kKeyTab}) f.term.Key(key);
  f.term.Type("50");
  for (int i = 0; i < 4 + 4; ++i) f.term.Key(kKeyTab);
  f.term.Key(kKeyJoinField).Key(kKeyF10).Key('Q');
  EXPECT_EQ(HeaderEditor(f.p()), 0);
  f.term.Key('Y');  // write the changed header to the file
  CloseDataFile(f.p());
  EXPECT_EQ(Readers("OUT.DBF"), Readers("T.DBF"));
  ExpectInputUntouched("T.DBF");
}

// tmux names of the kit's keys.
std::string TmuxKey(int key) {
  switch (key) {
    case kKeyEnter: return "Enter";
    case kKeyUp: return "Up";
    case kKeyDown: return "Down";
    case kKeyLeft: return "Left";
    case kKeyRight: return "Right";
    default: return std::string(1, static_cast<char>(key));
  }
}

// The real program at 80 x 25: Diagnose, Enter on the recommended header
// repair, an output file, a header built over the raw data, the
// re-alignment and the record count accepted; then the readers.
TEST_F(HeaderRepairOracle, AtARealTerminal) {
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  fs::create_directory(dir / "ref");
  Run({kPython.string(), "-c", PythonTable("ref/T.DBF", "db3", 1, 50)});
  Damage("ref/T.DBF", "BAD.DBF");
  TmuxSession tmux(dir, "-z");
  ASSERT_TRUE(tmux.Started());
  std::string failure;
  ASSERT_TRUE(tmux.OpenFirstTable(failure)) << failure;
  tmux.Keys({"Escape", "M-d"});
  ASSERT_TRUE(tmux.WaitFor("Diagnose file")) << tmux.Screen();
  tmux.Keys({"d"});
  ASSERT_TRUE(tmux.WaitFor("Recommended repair:  Header replacement.")) << tmux.Screen();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Enter the name of the output file for the header repair:")) << tmux.Screen();
  tmux.Keys({"OUT.DBF", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("Take the header from a donor file?")) << tmux.Screen();
  tmux.Keys({"n"});
  ASSERT_TRUE(tmux.WaitFor("dBASE III+")) << tmux.Screen();
  std::vector<std::string> keys;
  for (int key : ConstructionKeys(kLayoutHeaderLength)) keys.push_back(TmuxKey(key));
  tmux.Keys(keys);
  ASSERT_TRUE(tmux.WaitFor("arrow keys to slide, CR to end")) << tmux.Screen();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("ok to re-align past 161 characters of file?")) << tmux.Screen();
  tmux.Keys({"y"});
  ASSERT_TRUE(tmux.WaitFor("Shall the record count be set to 50 in the file header ?")) << tmux.Screen();
  tmux.Keys({"y"});
  ASSERT_TRUE(tmux.WaitFor("Header repair complete, input file closed, operating now on output file.")) << tmux.Screen();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Header repair complete", false)) << tmux.Screen();
  tmux.Keys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("Do you really want to leave VORNHELM?")) << tmux.Screen();
  tmux.Keys({"y"});
  ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();
  EXPECT_EQ(Readers("OUT.DBF"), Readers("ref/T.DBF"));
  ExpectInputUntouched("BAD.DBF");
}

}  // namespace
}  // namespace vornhelm
