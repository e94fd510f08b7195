// Tables as today's writers write them, with text in three code pages:
// python3-dbf (dBASE III, Clipper, FoxPro, Visual FoxPro), perl XBase
// (dBASE III, FoxPro and dBASE IV, with memos), shapelib and GDAL. Each must check
// sound, and every reader must read back the words it was given.
#include <gtest/gtest.h>

#include "testing/host_tools.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

const fs::path kPython = "/usr/bin/python3";

// argv[1] is the program. Prints one line per table; exits nonzero on the
// first table that is not judged sound or that reads back other words.
constexpr const char* kWriters = R"py(
import csv, dbf, dbfread, json, subprocess, sys
exe = sys.argv[1]
WORDS = {
    "cp1252": ["Müller", "René", "Ærøskøbing", "Gonçalves", "Ñandú", "Weiß"],
    "cp850": ["Müller", "Ångström", "Çelik", "Øre", "Zürich", "Señor"],
    "cp1251": ["Иванов", "Пётр", "Київ", "Щука", "Жанна", "Эхо"],
}
tables = []  # (file, code page of its text)

for cp, words in WORDS.items():
    for kind in ("db3", "clp", "fp", "vfp"):
        name = "py_%s_%s.dbf" % (kind, cp)
        t = dbf.Table(name, "NAME C(20); QTY N(8,2); NOTES M", dbf_type=kind, codepage=cp)
        t.open(dbf.READ_WRITE)
        for i, w in enumerate(words):
            t.append((w, i * 1.5, "%s, %s" % (w, words[-1 - i])))
        t.close()
        tables.append((name, cp))

PERL = r'''
use XBase;
my ($name, $version, @words) = @ARGV;
my $t = XBase->create("name" => $name, "version" => $version, "field_names" => ["NAME", "QTY", "NOTES"],
    "field_types" => ["C", "N", "M"], "field_lengths" => [20, 8, 10], "field_decimals" => [0, 2, 0],
    "blocksize" => 512) or die XBase->errstr;
for my $i (0 .. $#words) {
  $t->set_record($i, $words[$i], $i * 1.25, "$words[$i] $words[$#words - $i]") or die $t->errstr;
}
$t->close;
'''
for cp, words in WORDS.items():
    # Version 4 is written as 0x84: dBASE IV's layout with the memo bit.
    for version, kind in ((0x83, "db3"), (0xF5, "fox"), (4, "db4")):
        name = "pl_%s_%s.dbf" % (kind, cp)
        subprocess.run([b"perl", b"-e", PERL.encode(), name.encode(), str(version).encode()] +
                       [w.encode(cp) for w in words], check=True)
        tables.append((name, cp))

for cp, words in WORDS.items():
    name = "shp_%s.dbf" % cp
    subprocess.run(["dbfcreate", name, "-s", "NAME", "20", "-n", "QTY", "8", "2"], check=True)
    for i, w in enumerate(words):
        subprocess.run([b"dbfadd", name.encode(), w.encode(cp), str(i * 2.5).encode()], check=True)
    tables.append((name, cp))

for cp, words in WORDS.items():
    with open("rows_%s.csv" % cp, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f)
        w.writerow(["NAME", "QTY"])
        for i, word in enumerate(words):
            w.writerow([word, i * 7])
    name = "gdal_%s.dbf" % cp
    subprocess.run(["ogr2ogr", "-f", "ESRI Shapefile", name, "rows_%s.csv" % cp, "-lco", "ENCODING=" + cp.upper()],
                   check=True, capture_output=True)
    tables.append((name, cp))

for name, cp in tables:
    words = WORDS[cp]
    read = [r["NAME"] for r in dbfread.DBF(name, encoding=cp, char_decode_errors="strict")]
    if read != words:
        sys.exit("%s: dbfread reads %r, not the words written" % (name, read))
    r = subprocess.run([exe, "-d", "--json", name], capture_output=True, text=True)
    line = json.loads(r.stdout)
    if line["verdict"] != "ok" or line["damage"]:
        sys.exit("%s: %s" % (name, r.stdout))
    print("%-20s %-14s code page %-8s from %s" % (name, line["dialect"], line["code_page"], line["code_page_source"]))
)py";

TEST(WritersOracle, TextInThreeCodePagesIsSoundForEveryWriter) {
  for (const fs::path& tool : {fs::path(VORNHELM_EXE), kPython, fs::path("/usr/bin/perl"),
                               fs::path("/usr/bin/dbfcreate"), fs::path("/usr/bin/ogr2ogr")})
    ASSERT_TRUE(IsExecutable(tool)) << tool << " is missing (scripts/setup installs it)";
  TempDir dir;
  const CommandResult r = RunCommand({kPython.string(), "-c", kWriters, VORNHELM_EXE}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  std::cout << r.out;
}

}  // namespace
}  // namespace vornhelm
