// Visual FoxPro tables that python3-dbf writes (backlink, binary fields,
// null flags, an FPT memo file): check mode must find them sound and name
// their dialect, and a copy damaged in the records' count or by stray end
// marks must come back from --repair so that dbfread and python3-dbf read
// every original record again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "testing/host_tools.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

const fs::path kPython = "/usr/bin/python3";

constexpr const char* kMakeTables = R"py(
import dbf, datetime, os, shutil
os.makedirs("in"); os.makedirs("pristine")
spec = "NAME C(12); N I; PRICE Y; RATE B; WHEN T; NOTE M; Q N(5,1) null; RAW C(4) binary"
def table(name, rows):
    t = dbf.Table("pristine/" + name, spec, dbf_type="vfp", codepage="cp1252", memo_size=64)
    t.open(dbf.READ_WRITE)
    for row in rows:
        t.append(row)
    t.close()
rows = [("row%d" % i, i * 7 - 20, i * 1.25, i / 3.0, datetime.datetime(2021, 1 + i, 2, 3, 4, 5),
         "memo %d " % i * (i * 9 + 1), None if i % 2 else i * 1.5, bytes([i, 0, 0x1A, 0xFF]))
        for i in range(6)]
for name in ("sound.dbf", "count.dbf", "eof.dbf"):
    table(name, rows)
for name in os.listdir("pristine"):
    shutil.copy("pristine/" + name, "in/" + name)


def stray_eof_marks(b):
    h, r = layout(b)
    for k in (1, 4):
        b[h + k * r] = 0x1A

damage("count.dbf", count_too_large)
damage("eof.dbf", stray_eof_marks)
)py";

// argv[1]: a folder of tables; each name in argv[2:] must read back through
// dbfread and python3-dbf as its pristine copy does.
constexpr const char* kSameRecords = R"py(
import dbf, dbfread, sys
folder = sys.argv[1]
def by_dbf(path):
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    rows = [tuple(r) for r in t]
    t.close()
    return rows
for name in sys.argv[2:]:
    want = [dict(r) for r in dbfread.DBF("pristine/" + name, load=True)]
    got = [dict(r) for r in dbfread.DBF(folder + "/" + name, load=True)]
    if got != want:
        sys.exit("%s: dbfread gives %r, not %r" % (name, got, want))
    if by_dbf(folder + "/" + name) != by_dbf("pristine/" + name):
        sys.exit("%s: python3-dbf reads other records" % name)
)py";

class VisualFoxProOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& tool : {fs::path(VORNHELM_EXE), kPython})
      ASSERT_TRUE(IsExecutable(tool)) << tool << " is missing (scripts/setup installs it)";
    const CommandResult made = RunCommand({kPython.string(), "-c", WithTableEdits(kMakeTables)}, dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  }

  CommandResult Vornhelm(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VORNHELM_EXE);
    return RunCommand(arguments, dir.path());
  }

  TempDir dir;
};

TEST_F(VisualFoxProOracle, TablesOfPythonDbfAreSoundAndNamed) {
  const CommandResult r = Vornhelm({"-d", "--json", "--exit-status", "pristine/sound.dbf", "in/count.dbf", "in/eof.dbf"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  std::vector<nlohmann::json> lines;
  std::istringstream out(r.out);
  for (std::string line; std::getline(out, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u) << r.out;
  for (const auto& line : lines) EXPECT_EQ(line["dialect"], "visual_foxpro") << line;
  EXPECT_EQ(lines[0]["verdict"], "ok") << lines[0];
  EXPECT_EQ(lines[0]["damage"], nlohmann::json::array()) << lines[0];
  EXPECT_EQ(lines[1]["damage"], nlohmann::json::parse(R"(["DataAreaShort","CountTooLarge"])")) << lines[1];
  EXPECT_EQ(lines[2]["damage"], nlohmann::json::parse(R"(["EofInRecords"])")) << lines[2];
}

TEST_F(VisualFoxProOracle, RepairedTablesReadBackInBothReaders) {
  fs::create_directory(dir / "out");
  const CommandResult r = Vornhelm({"--repair", "--output-dir=out", "in/sound.dbf", "in/count.dbf", "in/eof.dbf"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" 3 table(s): 1 sound, 2 repaired,"), std::string::npos) << r.out;
  // A sound table is never written.
  EXPECT_FALSE(fs::exists(dir / "out" / "sound.dbf")) << r.out;
  const CommandResult same = RunCommand({kPython.string(), "-c", kSameRecords, "out", "count.dbf", "eof.dbf"}, dir.path());
  EXPECT_EQ(same.exitCode, 0) << same.out << same.err << r.out;
}

}  // namespace
}  // namespace vornhelm
