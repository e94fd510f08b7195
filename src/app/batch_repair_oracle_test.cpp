// --repair and --json against tables that software we did not write made:
// python3-dbf (dBASE III, with a memo file), shapelib's dbfcreate/dbfadd and
// GDAL's ogr2ogr, each damaged in one way. The four kinds of damage that
// need no person must come back so that dbfread reads every original record
// again; the other two must be left alone with the right advice; no input
// may change; and --in-place must give the bytes of the output copy.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "testing/host_tools.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

// Host tools that build and read the test tables; SetUp requires each of them, and the Vornhelm
// executable, to be executable before any table is made.
const fs::path kPython = "/usr/bin/python3";
const fs::path kDbfCreate = "/usr/bin/dbfcreate";
const fs::path kDbfAdd = "/usr/bin/dbfadd";
const fs::path kOgr2Ogr = "/usr/bin/ogr2ogr";

// Writes the tables into in/, keeps sound copies in pristine/, then damages
// the ones in in/.
constexpr const char* kMakeTables = R"py(
import dbf, os, shutil, subprocess
os.makedirs("in"); os.makedirs("pristine")

def python_table(name, spec, rows):
    t = dbf.Table("in/" + name, spec, dbf_type="db3")
    t.open(dbf.READ_WRITE)
    for row in rows:
        t.append(row)
    t.close()

python_table("count.dbf", "NAME C(20); QTY N(6,2)", [("name%d" % i, i * 1.5) for i in range(5)])
python_table("memo.dbf", "NAME C(10); NOTES M", [("r%d" % i, "note %d " % i * 80) for i in range(4)])
python_table("garbage.dbf", "NAME C(20); QTY N(6,2)", [("name%d" % i, i) for i in range(5)])
for name in ("eof", "inserted"):
    subprocess.run(["dbfcreate", "in/" + name, "-s", "NAME", "12", "-n", "QTY", "8", "2"], check=True)
    for i in range(10):
        subprocess.run(["dbfadd", "in/%s.dbf" % name, "part%d" % i, str(i * 2.5)], check=True)
with open("rows.csv", "w") as f:
    f.write("NAME,QTY\n" + "".join("row%d,%d\n" % (i, i * 7) for i in range(6)))
subprocess.run(["ogr2ogr", "-f", "ESRI Shapefile", "in/nul.dbf", "rows.csv", "-oo", "AUTODETECT_TYPE=YES"],
               check=True)
for name in os.listdir("in"):
    shutil.copy("in/" + name, "pristine/" + name)

def stray_eof_marks(b):
    h, r = layout(b)
    for k in (1, 3, 6):
        b[h + k * r] = 0x1A

def nul_in_numbers(b):
    # The numeric field is the last one: NUL over the blanks before the digits
    # of records 2 and 5, so the fix can give the value back.
    h, r = layout(b)
    for k in (1, 4):
        start = h + k * r + r - 10
        assert b[start:start + 4] == b"    ", b[start:start + 10]
        b[start:start + 4] = b"\0\0\0\0"

def garbage_header(b):
    b[0:12] = bytes([0xE7, 0x41, 0x99, 0x02, 0x13, 0x00, 0xFF, 0x7E, 0x09, 0x00, 0x00, 0x00])

def inserted_bytes(b):
    h, r = layout(b)
    b[h + 3 * r + 5:h + 3 * r + 5] = b"XYZ"

damage("count.dbf", count_too_large)
damage("eof.dbf", stray_eof_marks)
damage("nul.dbf", nul_in_numbers)
damage("garbage.dbf", garbage_header)
damage("inserted.dbf", inserted_bytes)
with open("in/memo.dbt", "r+b") as f:
    f.write(b"\0\0\0\0")
)py";

// argv[1]: a folder of repaired tables; every name in argv[2:] must read back
// through dbfread as its pristine copy does.
constexpr const char* kSameRecords = R"py(
import dbfread, sys
folder = sys.argv[1]
for name in sys.argv[2:]:
    want = [dict(r) for r in dbfread.DBF("pristine/" + name, load=True)]
    got = [dict(r) for r in dbfread.DBF(folder + "/" + name, load=True)]
    if got != want:
        sys.exit("%s: dbfread gives %r, not %r" % (name, got, want))
)py";

// argv[1]: check mode's plain output, argv[2]: its --json output; the
// verdicts must agree table by table.
constexpr const char* kSameVerdicts = R"py(
import json, sys
plain, lines = sys.argv[1], sys.argv[2]
verdicts, table = {}, None
for line in plain.split("\n"):
    if line.startswith("checking "):
        table = line[len("checking "):].rstrip()
    elif table and "Error(s) in file" in line:
        verdicts[table] = "damaged"; table = None
    elif table and line.endswith(" No errors detected"):
        verdicts[table] = "ok"; table = None
objects = [json.loads(l) for l in lines.splitlines()]
got = {o["path"]: o["verdict"] for o in objects}
if got != verdicts or len(objects) != 7:
    sys.exit("json %r, plain %r" % (got, verdicts))
for o in objects:
    if o["verdict"] == "damaged" and not o["damage"]:
        sys.exit("no damage named: %r" % o)
)py";

// The tables whose damage needs no person. memo.dbf is listed because its damage is in memo.dbt,
// and the repaired copy of memo.dbt must appear beside it.
const std::vector<std::string> kRepairable = {"count.dbf", "eof.dbf", "nul.dbf", "memo.dbf"};
// All six damaged tables in a fixed order. Inputs turns this list into paths, and
// JsonVerdictsAgreeWithThePlainOutput counts on there being six of them when it trims its argument
// lists.
const std::vector<std::string> kTables = {"count.dbf", "eof.dbf",      "garbage.dbf", "inserted.dbf",
                                          "memo.dbf",  "nul.dbf"};

class BatchRepairOracle : public ::testing::Test {
 protected:
  // Runs once per test in that test's own temporary directory. The script therefore creates in/,
  // pristine/ and rows.csv relative to dir, and each test starts from freshly damaged tables.
  void SetUp() override {
    // The ASSERT inside the loop ends SetUp at the first missing tool, so gtest never runs the
    // test body against an incomplete setup.
    for (const fs::path& tool : {fs::path(VORNHELM_EXE), kPython, kDbfCreate, kDbfAdd, kOgr2Ogr})
      ASSERT_TRUE(IsExecutable(tool)) << tool << " is missing (scripts/setup installs it)";
    // The table script is passed through WithTableEdits before Python runs it. A non-zero exit
    // shows the script's own output so the failing tool can be seen.
    const CommandResult made = RunCommand({kPython.string(), "-c", WithTableEdits(kMakeTables)}, dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  }

  // Puts the executable in front of the arguments and runs it in dir, so relative names like
  // "in/count.dbf" and "--output-dir=out" resolve inside the temporary directory.
  CommandResult Vornhelm(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VORNHELM_EXE);
    return RunCommand(arguments, dir.path());
  }

  // Builds one path per table in kTables, in the same order, all under the given folder.
  std::vector<std::string> Inputs(const std::string& folder) {
    std::vector<std::string> paths;
    for (const std::string& name : kTables) paths.push_back(folder + "/" + name);
    return paths;
  }

  // The lines of --repair's output about one table.
  static std::string Section(const std::string& out, const std::string& path) {
    // A section begins at the "table PATH" header line. A missing header gives an empty string, so
    // the caller's find returns npos and its EXPECT_NE fails.
    const size_t start = out.find("table " + path + "\n");
    if (start == std::string::npos) return "";
    // A section ends just before the next header. For "table a\n x\ntable b\n", start is 0 and end
    // is 10, so the result is the 11 characters "table a\n x\n". The last table's section runs to
    // the end of the output, including the summary.
    const size_t end = out.find("\ntable ", start + 1);
    return out.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
  }

  // Because gtest builds a new fixture for every test, each test gets a fresh, empty temporary
  // directory.
  TempDir dir;
};

TEST_F(BatchRepairOracle, OutputDirectoryGetsTheSafeRepairsOnly) {
  fs::create_directory(dir / "out");
  // Records the bytes of every input, memo.dbt included, so the test can later prove that a
  // copy-mode run wrote none of them.
  std::map<std::string, std::vector<uint8_t>> before;
  for (const auto& entry : fs::directory_iterator(dir / "in")) before[entry.path().filename()] = ReadBytes(entry.path());

  std::vector<std::string> arguments{"--repair", "--output-dir=out"};
  for (const std::string& path : Inputs("in")) arguments.push_back(path);
  const CommandResult r = Vornhelm(arguments);
  // Exit status 1 (kRepairExitPerson) is expected, because garbage.dbf and inserted.dbf still need
  // the full-screen program.
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;

  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(dir / "out")) written.insert(entry.path().filename());
  // Only the repaired tables, plus the memo file beside memo.dbf, may appear in out; the two
  // tables left alone must get no copy.
  EXPECT_EQ(written, (std::set<std::string>{"count.dbf", "eof.dbf", "memo.dbf", "memo.dbt", "nul.dbf"})) << r.out;
  for (const std::string& name : kRepairable)
    EXPECT_NE(Section(r.out, "in/" + name).find(" Result: repaired; written to out/" + name + ".\n"), std::string::npos)
        << r.out;
  EXPECT_NE(Section(r.out, "in/garbage.dbf").find(" Result: left alone; run Header repair in the full-screen program."),
            std::string::npos)
      << r.out;
  EXPECT_NE(Section(r.out, "in/inserted.dbf").find(" Result: left alone; run Record repair in the full-screen program"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" 6 table(s): 0 sound, 4 repaired, 2 need the full-screen program, 0 could not be read or written."),
            std::string::npos)
      << r.out;

  // kSameRecords compares each repaired copy in out against its pristine copy, using dbfread as an
  // independent reader.
  std::vector<std::string> check{kPython.string(), "-c", kSameRecords, "out"};
  check.insert(check.end(), kRepairable.begin(), kRepairable.end());
  const CommandResult same = RunCommand(check, dir.path());
  EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
  for (const auto& [name, bytes] : before) EXPECT_EQ(ReadBytes(dir / "in" / name), bytes) << name << " was written";

  // The same repairs in place, on a copy of the folder.
  fs::copy(dir / "in", dir / "copy");
  std::vector<std::string> inPlace{"--repair", "--in-place"};
  for (const std::string& path : Inputs("copy")) inPlace.push_back(path);
  EXPECT_EQ(Vornhelm(inPlace).exitCode, 1);
  // Every file written in copy mode, memo.dbt included, must match its in-place result byte for
  // byte.
  for (const std::string& name : written) EXPECT_EQ(ReadBytes(dir / "copy" / name), ReadBytes(dir / "out" / name)) << name;
  // The tables left alone must keep exactly the bytes recorded from in/ before the first run.
  for (const std::string name : {"garbage.dbf", "inserted.dbf"})
    EXPECT_EQ(ReadBytes(dir / "copy" / name), before[name]) << name;
}

TEST_F(BatchRepairOracle, JsonVerdictsAgreeWithThePlainOutput) {
  // Both runs begin with "-d", the check mode whose plain output kSameVerdicts parses. json then
  // receives the same paths after "--json".
  std::vector<std::string> plain{"-d"}, json{"-d", "--json"};
  // After these two loops, plain holds "-d", the six damaged paths and the six pristine paths: 13
  // entries in all.
  for (const std::string& path : Inputs("in")) plain.push_back(path);
  for (const std::string& path : Inputs("pristine")) plain.push_back(path);
  json.insert(json.end(), plain.begin() + 1, plain.end());
  // Keeping 8 entries leaves "-d" plus seven tables. Keeping 9 in json leaves the same seven after
  // "-d --json", which is why kSameVerdicts expects exactly 7 JSON objects.
  plain.resize(8);  // the damaged folder, then the first sound table
  json.resize(9);
  const CommandResult text = Vornhelm(plain);
  const CommandResult lines = Vornhelm(json);
  // Without --exit-status, the check run is expected to exit 0 even though it finds damaged
  // tables.
  ASSERT_EQ(lines.exitCode, 0) << lines.err;
  const CommandResult same = RunCommand({kPython.string(), "-c", kSameVerdicts, text.out, lines.out}, dir.path());
  EXPECT_EQ(same.exitCode, 0) << same.out << same.err << text.out << lines.out;
  std::vector<std::string> withStatus = json;
  // The same seven tables with --exit-status added must give 1, since six of them are damaged.
  withStatus.insert(withStatus.begin() + 1, "--exit-status");
  EXPECT_EQ(Vornhelm(withStatus).exitCode, 1);
}

}  // namespace
}  // namespace vornhelm
