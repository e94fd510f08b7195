// Check mode against tables that software we did not write produced:
// python3-dbf (dBASE III, Clipper, FoxPro, with memo files) and shapelib's
// dbfcreate/dbfadd. Sound tables must check clean; copies damaged at exact
// bytes must get exactly their verdict; and check mode must leave every file
// untouched. A missing tool fails these tests.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "testing/host_tools.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

// Debian's interpreter, which has python3-dbf and python3-dbfread.
const fs::path kPython = "/usr/bin/python3";
const fs::path kDbfCreate = "/usr/bin/dbfcreate";
const fs::path kDbfAdd = "/usr/bin/dbfadd";
const fs::path kDbfDump = "/usr/bin/dbfdump";

const std::string kStart =
    "\n VORNHELM check mode initiated\n"
    " VORNHELM xBASE table rescue. Free software; it comes with no warranty.\n\n";
const std::string kClean = "\n No errors have been detected in specified datafile(s). \n";
const std::string kDamaged =
    "\n WARNING !!!\n\x07 Errors have been detected in one or more DBF datafiles. \n"
    " Use VORNHELM to repair before using or backing up. \n";

const std::string kNoErrors = " No errors detected\n";
const std::string kHeaderErrors = " Error(s) in file \n";
const std::string kRecordErrors = " Error(s) in file\n";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), std::string::npos, end) == 0;
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b.at(at + static_cast<size_t>(i));
  return value;
}
void PutLe(std::vector<uint8_t>& b, size_t at, int bytes, uint32_t value) {
  for (int i = 0; i < bytes; ++i) b.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}

// The numbers of a dBASE III style header; the terminator is the first 0x0D
// where a descriptor would begin.
struct Layout {
  uint32_t count, headerLength, recordLength, terminator = 32;
  explicit Layout(const std::vector<uint8_t>& t)
      : count(Le(t, 4, 4)), headerLength(Le(t, 8, 2)), recordLength(Le(t, 10, 2)) {
    while (terminator < t.size() && t[terminator] != 0x0D) terminator += 32;
  }
};

class CheckModeOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& tool : {fs::path(VORNHELM_EXE), kPython, kDbfCreate, kDbfAdd, kDbfDump})
      ASSERT_TRUE(IsExecutable(tool)) << tool << " is missing (scripts/setup installs it)";
  }

  CommandResult Run(std::vector<std::string> argv, const fs::path& where) {
    CommandResult r = RunCommand(argv, where);
    EXPECT_EQ(r.exitCode, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << "\n" << r.out << r.err;
    return r;
  }

  bool Python(const std::string& script, const fs::path& where) {
    return Run({kPython.string(), "-c", script}, where).exitCode == 0;
  }

  CommandResult Vornhelm(std::vector<std::string> arguments, const fs::path& where) {
    arguments.insert(arguments.begin(), VORNHELM_EXE);
    return Run(arguments, where);
  }

  // Checks one table (in `where`, default the test's directory) and returns
  // what stands between "checking NAME  \n" and the summary, after making
  // sure the start lines, the summary and the verdict agree.
  std::string Verdict(const std::string& name, std::vector<std::string> switches = {}, fs::path where = {}) {
    if (where.empty()) where = dir.path();
    std::string options;
    if (!switches.empty()) options = " Options specified are: \n";
    if (std::find(switches.begin(), switches.end(), "-c") != switches.end()) options += "   CLIPPER extensions.\n";
    if (std::find(switches.begin(), switches.end(), "-k") != switches.end())
      options += "   Allow asterisk in numeric field.\n";
    std::vector<std::string> arguments{"-d"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    arguments.push_back(name);
    const std::string out = Vornhelm(arguments, where).out;
    const std::string head = kStart + options + "checking " + name + "  \n";
    if (out.compare(0, head.size(), head) != 0) return "unexpected start: " + out;
    const std::string rest = out.substr(head.size());
    for (const std::string* summary : {&kClean, &kDamaged}) {
      if (!EndsWith(rest, *summary)) continue;
      std::string middle = rest.substr(0, rest.size() - summary->size());
      if (EndsWith(middle, kNoErrors) != (summary == &kClean)) return "summary disagrees: " + out;
      return middle;
    }
    return "unexpected end: " + out;
  }

  // Tables by python3-dbf: dBASE III and Clipper with memo files, FoxPro with
  // its .FPT. The Clipper one has a 300-byte character field (its width's
  // high byte in the decimals byte) followed by a numeric field.
  bool WritePythonTables() {
    return Python(R"py(
import dbf
for kind in ("db3", "clp", "fp"):
    fields = "NAME C(20); QTY N(6,2); BORN D; PAID L; NOTES M"
    extra = ()
    if kind == "clp":
        fields += "; WIDE C(300); TAIL N(5,0)"
        extra = ("w" * 290, 7)
    t = dbf.Table("P_" + kind.upper(), fields, dbf_type=kind)
    t.open(dbf.READ_WRITE)
    t.append(("Ada", 12.5, dbf.Date(1815, 12, 10), True, "first memo") + extra)
    t.append(("Grace", -3, None, False, "second memo\r\n" + "x" * 900) + extra)
    t.append(("Konrad", 0, dbf.Date(1910, 6, 22), None, "") + extra)
    t.append(("Niklaus", 99.99, dbf.Date(1934, 2, 15), False, "fourth") + extra)
    dbf.delete(t[1])
    t.close()
)py",
           dir.path());
  }

  // A table by shapelib, with the values dbfadd is given; "" in a numeric
  // column is shapelib's null, which it writes as asterisks.
  bool WriteShapelibTable(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    bool ok = Run({kDbfCreate.string(), name, "-s", "NAME", "24", "-n", "AMOUNT", "10", "2", "-n", "QTY", "5", "0",
                   "-s", "CITY", "12"},
                  dir.path())
                  .exitCode == 0;
    for (const auto& row : rows) {
      std::vector<std::string> argv{kDbfAdd.string(), name};
      argv.insert(argv.end(), row.begin(), row.end());
      ok = ok && Run(argv, dir.path()).exitCode == 0;
    }
    return ok;
  }

  const std::vector<std::vector<std::string>> kShapeRows = {
      {"Ada Lovelace", "1250.5", "3", "London"},
      {"Grace Hopper", "-980", "12", "New York"},
      {"Konrad Zuse", "0.125", "0", "Berlin"},
      {"", "77", "99999", ""},
  };

  TempDir dir;
};

TEST_F(CheckModeOracle, TablesOfOtherWritersCheckClean) {
  ASSERT_TRUE(WritePythonTables());
  ASSERT_TRUE(WriteShapelibTable("S.dbf", kShapeRows));
  EXPECT_EQ(Verdict("P_DB3.dbf"), kNoErrors);
  EXPECT_EQ(Verdict("P_CLP.dbf", {"-c"}), kNoErrors);
  EXPECT_EQ(Verdict("S.dbf"), kNoErrors);
  // Without the Clipper switch the table itself shows the wide field: only
  // with the high byte of its width do the widths fill the record.
  EXPECT_EQ(Verdict("P_CLP.dbf"), kNoErrors);
}

TEST_F(CheckModeOracle, ShapelibNullNumbersPassWithOrWithoutTheAsteriskSwitch) {
  // Readers take shapelib's asterisk-filled number as no value, so it is no
  // damage even when the switch is off.
  ASSERT_TRUE(WriteShapelibTable("N.dbf", {{"empty amount", "", "1", "x"}}));
  EXPECT_EQ(Verdict("N.dbf"), kNoErrors);
  EXPECT_EQ(Verdict("N.dbf", {"-k"}), kNoErrors);
}

TEST_F(CheckModeOracle, FoxProTableOfPythonDbf) {
  ASSERT_TRUE(WritePythonTables());
  const std::vector<uint8_t> table = ReadBytes(dir / "P_FP.dbf");
  const Layout layout(table);
  // python3-dbf ends a FoxPro header with the 263-byte backlink after the
  // terminator, inside the header length: the 0x0D ends the descriptors. It
  // writes no end-of-file mark, which is only a warning.
  ASSERT_EQ(table[0], 0xF5);
  ASSERT_EQ(layout.headerLength, 32 + 32 * 5 + 1 + 263u);
  EXPECT_EQ(Verdict("P_FP.dbf"), "Warning: No DBF end of file marker present in file," + kNoErrors);

  // Without those bytes, its records and its memo file check clean too.
  std::vector<uint8_t> trimmed(table.begin(), table.begin() + layout.terminator + 1);
  trimmed.insert(trimmed.end(), table.begin() + layout.headerLength, table.end());
  PutLe(trimmed, 8, 2, layout.terminator + 1);
  WriteBytes(dir / "T_FP.dbf", trimmed);
  fs::copy_file(dir / "P_FP.fpt", dir / "T_FP.fpt");
  EXPECT_EQ(Verdict("T_FP.dbf"), "Warning: No DBF end of file marker present in file," + kNoErrors);
}

struct Damage {
  const char* what;
  bool needsMemo;
  // Changes the table and memo bytes; sets `dropMemo` to leave the memo file out.
  std::function<void(std::vector<uint8_t>& table, std::vector<uint8_t>& memo, bool& dropMemo)> apply;
  std::string verdict;  // "{memo}" stands for the memo file's name
};

TEST_F(CheckModeOracle, DamagedCopiesGetTheirVerdicts) {
  ASSERT_TRUE(WritePythonTables());
  ASSERT_TRUE(WriteShapelibTable("S.dbf", kShapeRows));
  using Bytes = std::vector<uint8_t>;
  const Damage damages[] = {
      {"data area cut in the last record", false,
       [](Bytes& t, Bytes&, bool&) {
         const Layout l(t);
         t.resize(l.headerLength + l.count * l.recordLength - l.recordLength / 2);
       },
       kRecordErrors},
      {"end mark only missing", false,
       [](Bytes& t, Bytes&, bool&) {
         const Layout l(t);
         t.resize(l.headerLength + l.count * l.recordLength);
       },
       "Warning: No DBF end of file marker present in file," + kNoErrors},
      {"deletion flag '#'", false, [](Bytes& t, Bytes&, bool&) { t[Layout(t).headerLength] = '#'; }, kRecordErrors},
      {"0x1A as the deletion flag of the third record", false,
       [](Bytes& t, Bytes&, bool&) { t[Layout(t).headerLength + 2 * Layout(t).recordLength] = 0x1A; },
       kRecordErrors},
      {"header terminator overwritten", false, [](Bytes& t, Bytes&, bool&) { t[Layout(t).terminator] = ' '; },
       kHeaderErrors},
      {"record length 0", false, [](Bytes& t, Bytes&, bool&) { PutLe(t, 10, 2, 0); }, kHeaderErrors},
      {"record length one too many", false,
       [](Bytes& t, Bytes&, bool&) { PutLe(t, 10, 2, Layout(t).recordLength + 1); }, kRecordErrors},
      {"memo file missing", true, [](Bytes&, Bytes&, bool& drop) { drop = true; },
       " Warning: no memo file {memo} found with dbf file\n" + kNoErrors},
      {"memo next free block just inside the file", true,
       [](Bytes&, Bytes& m, bool&) { PutLe(m, 0, 4, static_cast<uint32_t>(m.size() / 512 + 1)); }, kNoErrors},
      {"memo next free block past the end", true,
       [](Bytes&, Bytes& m, bool&) { PutLe(m, 0, 4, static_cast<uint32_t>(m.size() / 512 + 2)); },
       "Memo file {memo} has error(s)" + kNoErrors},
  };
  struct Source {
    std::string table, memo, switches;
  };
  const Source sources[] = {{"P_DB3.dbf", "P_DB3.dbt", ""}, {"P_CLP.dbf", "P_CLP.dbt", "-c"}, {"S.dbf", "", ""}};
  for (const Source& source : sources) {
    const Bytes table = ReadBytes(dir / source.table);
    const Bytes memo = source.memo.empty() ? Bytes{} : ReadBytes(dir / source.memo);
    ASSERT_GE(Layout(table).count, 3u) << source.table;
    int n = 0;
    for (const Damage& d : damages) {
      if (d.needsMemo && source.memo.empty()) continue;
      // Each copy in a folder of its own, under the source's names.
      const fs::path where = dir / ("case" + std::to_string(n++) + "_" + source.table);
      fs::create_directory(where);
      Bytes t = table, m = memo;
      bool dropMemo = false;
      d.apply(t, m, dropMemo);
      WriteBytes(where / source.table, t);
      if (!source.memo.empty() && !dropMemo) WriteBytes(where / source.memo, m);
      std::string expected = d.verdict;
      const std::string stem = source.table.substr(0, source.table.rfind('.'));
      if (const size_t at = expected.find("{memo}"); at != std::string::npos)
        expected.replace(at, 6, stem + ".DBT");
      std::vector<std::string> switches;
      if (!source.switches.empty()) switches.push_back(source.switches);
      EXPECT_EQ(Verdict(source.table, switches, where), expected) << source.table << ": " << d.what;
    }
  }
}

// Every regular file of a directory: bytes and modification time.
struct Snapshot {
  std::map<std::string, std::pair<std::vector<uint8_t>, timespec>> files;
  explicit Snapshot(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      struct stat st {};
      EXPECT_EQ(stat(entry.path().c_str(), &st), 0);
      files[entry.path().filename().string()] = {ReadBytes(entry.path()), st.st_mtim};
    }
  }
};

TEST_F(CheckModeOracle, NeverWritesAnyFile) {
  ASSERT_TRUE(WritePythonTables());
  ASSERT_TRUE(WriteShapelibTable("S.dbf", kShapeRows));
  Run({kPython.string(), VORNHELM_SOURCE_DIR "/scripts/dbfgen.py", "demo", dir.path().string()}, dir.path());
  // Damaged copies of the foreign tables too, memo files included.
  std::vector<uint8_t> cut = ReadBytes(dir / "P_DB3.dbf");
  cut.resize(cut.size() - 7);
  WriteBytes(dir / "CUT.dbf", cut);
  std::vector<uint8_t> memo = ReadBytes(dir / "P_DB3.dbt");
  PutLe(memo, 0, 4, 999);
  WriteBytes(dir / "CUT.dbt", memo);

  // A modification time far in the past: any write would move it.
  const timespec past[2] = {{978307200, 123456789}, {978307200, 123456789}};
  for (const auto& entry : fs::directory_iterator(dir.path()))
    ASSERT_EQ(utimensat(AT_FDCWD, entry.path().c_str(), past, 0), 0);
  const Snapshot before(dir.path());
  ASSERT_GT(before.files.size(), 30u);

  std::vector<std::string> all{"-d"};
  for (const auto& [name, contents] : before.files) all.push_back(name);
  const std::string out = Vornhelm(all, dir.path()).out;
  EXPECT_NE(out.find("checking CUT.dbf  \nMemo file CUT.DBT has error(s) Error(s) in file\n"), std::string::npos)
      << out;
  Vornhelm({"-d", "-b", "*.DBF"}, dir.path());
  Vornhelm({"-d", "-c", "-4", "-p", "-k", "*.*"}, dir.path());
  Vornhelm({"-d", dir.path().string() + "/*.dbt"}, "/");

  const Snapshot after(dir.path());
  ASSERT_EQ(after.files.size(), before.files.size());
  for (const auto& [name, was] : before.files) {
    const auto it = after.files.find(name);
    ASSERT_NE(it, after.files.end()) << name;
    EXPECT_EQ(it->second.first, was.first) << name << " changed";
    EXPECT_EQ(it->second.second.tv_sec, was.second.tv_sec) << name;
    EXPECT_EQ(it->second.second.tv_nsec, was.second.tv_nsec) << name;
  }
}

TEST_F(CheckModeOracle, DemoTablesGetTheVerdictsOfTheirManifest) {
  Run({kPython.string(), VORNHELM_SOURCE_DIR "/scripts/dbfgen.py", "demo", dir.path().string()}, dir.path());
  const std::vector<uint8_t> manifestBytes = ReadBytes(dir / "MANIFEST.TXT");
  std::istringstream manifest(std::string(manifestBytes.begin(), manifestBytes.end()));
  const std::map<std::string, std::string> endings = {
      {"clean", kNoErrors}, {"header", kHeaderErrors}, {"records", kRecordErrors}};
  std::string line;
  std::vector<std::string> clean;
  while (std::getline(manifest, line)) {
    const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    const std::string name = line.substr(0, tab1), verdict = line.substr(tab1 + 1, tab2 - tab1 - 1);
    ASSERT_TRUE(endings.count(verdict)) << line;
    const std::string middle = Verdict(name);
    EXPECT_TRUE(EndsWith(middle, endings.at(verdict))) << line << "\n got: " << middle;
    if (verdict == "clean") clean.push_back(name);
  }
  ASSERT_GE(clean.size(), 9u);

  // An independent reader agrees that the sound ones are sound: it converts
  // every value and fails on one it cannot read. It knows neither dBASE II
  // nor a FoxPro memo block size of 0.
  std::string names;
  for (const std::string& name : clean)
    if (name != "DBASE2.DBF" && name != "FOXBLK0.DBF") names += "'" + name + "',";
  const CommandResult read = RunCommand({kPython.string(), "-c", R"(
import dbfread
for name in [)" + names + R"(]:
    t = dbfread.DBF(name, ignore_missing_memofile=True)
    rows = list(t) + list(t.deleted)
    assert len(rows) == t.header.numrecords, name
    if "NOTES" in t.field_names and name != "NOMEMO.DBF":
        assert rows[0]["NOTES"].startswith("First memo"), (name, rows[0])
print("read", len([)" + names + R"(]))
)"},
                                        dir.path());
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "read " + std::to_string(clean.size() - 2) + "\n");
}

TEST_F(CheckModeOracle, BenchTableIsSoundForEveryReader) {
  Run({kPython.string(), VORNHELM_SOURCE_DIR "/scripts/dbfgen.py", "big", "B.DBF", "--megabytes", "1"}, dir.path());
  const std::vector<uint8_t> table = ReadBytes(dir / "B.DBF");
  const Layout layout(table);
  ASSERT_EQ(table.size(), layout.headerLength + layout.count * layout.recordLength + 1);
  EXPECT_EQ(Verdict("B.DBF"), kNoErrors);
  // dbfread converts every N, D and L value and fails on one it cannot read.
  const CommandResult read = RunCommand(
      {kPython.string(), "-c",
       "import dbfread\nt = dbfread.DBF('B.DBF')\nn = sum(1 for r in t) + sum(1 for r in t.deleted)\nprint(n)\n"},
      dir.path());
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, std::to_string(layout.count) + "\n");
  // dbfdump prints a title line and one line per record.
  const std::string dump = Run({kDbfDump.string(), "B.DBF"}, dir.path()).out;
  EXPECT_EQ(static_cast<uint32_t>(std::count(dump.begin(), dump.end(), '\n')), layout.count + 1);
}

}  // namespace
}  // namespace vornhelm
