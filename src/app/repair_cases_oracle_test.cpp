// --repair on tables that python3-dbf, perl XBase, shapelib and GDAL wrote,
// each damaged in one of the ways the repairs meet: for every case what
// dbfread reads before and after, the changes listed, the exit status; no
// value a reader reads changes unless it is listed; --undo puts every
// in-place repair back byte for byte and refuses once the table changed;
// a copy killed half way never leaves a file under its name; a FAT image
// repaired in place comes back whole.
#include <gtest/gtest.h>

#include "testing/host_tools.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

// SetUp requires both to be executable at these paths; Script runs kPython itself.
const fs::path kPython = "/usr/bin/python3";
// The scripts call perl by name through PATH; this path is only checked in SetUp.
const fs::path kPerl = "/usr/bin/perl";

// Makes in/ (damaged) and pristine/ (as written), then runs every case.
// argv[1] is the program. Prints one line per case; exits nonzero on the
// first case that does not hold.
constexpr const char* kCases = R"py(
import dbf, dbfread, json, os, shutil, subprocess, sys
exe = sys.argv[1]
os.makedirs("in"); os.makedirs("pristine"); os.makedirs("out"); os.makedirs("copy")

def python_table(name, spec, rows):
    t = dbf.Table("in/" + name, spec, dbf_type="db3")
    t.open(dbf.READ_WRITE)
    for row in rows:
        t.append(row)
    t.close()

PERL = r'''
use XBase;
my ($name, $memo, $version) = @ARGV;
my @names = ("NAME", "QTY"); my @types = ("C", "N"); my @lengths = (12, 8); my @decimals = (0, 2);
if ($memo) { push @names, "NOTES"; push @types, "M"; push @lengths, 10; push @decimals, 0; }
my $t = XBase->create("name" => $name, "version" => $version, "field_names" => \@names,
    "field_types" => \@types, "field_lengths" => \@lengths, "field_decimals" => \@decimals,
    "blocksize" => 512) or die XBase->errstr;
for my $i (0 .. 7) {
  my @row = ("perl$i", $i * 1.25);
  push @row, ("memo text $i " x 30) if $memo;
  $t->set_record($i, @row) or die $t->errstr;
}
$t->close;
'''
def perl_table(name, memo, version):
    subprocess.run(["perl", "-e", PERL, "in/" + name, "1" if memo else "0", str(version)], check=True)

python_table("slack.dbf", "NAME C(20); QTY N(6,2)", [("name%d" % i, i * 1.5) for i in range(6)])
python_table("tail.dbf", "NAME C(20); QTY N(6,2)", [("name%d" % i, i) for i in range(6)])
perl_table("adjacent.dbf", False, 3)
perl_table("cutmemo.dbf", True, 0x83)
perl_table("zerofox.dbf", True, 0xF5)
subprocess.run(["dbfcreate", "in/marks", "-s", "NAME", "12", "-n", "QTY", "8", "2"], check=True)
for i in range(10):
    subprocess.run(["dbfadd", "in/marks.dbf", "part%d" % i, str(i * 2.5)], check=True)
with open("rows.csv", "w") as f:
    f.write("NAME,QTY\n" + "".join("row%d,%d\n" % (i, i * 7) for i in range(6)))
subprocess.run(["ogr2ogr", "-f", "ESRI Shapefile", "in/nul.dbf", "rows.csv", "-oo", "AUTODETECT_TYPE=YES"],
               check=True)
for name in os.listdir("in"):
    shutil.copy("in/" + name, "pristine/" + name)

def count_up(b):
    b[4:8] = (int.from_bytes(b[4:8], "little") + 1).to_bytes(4, "little")

def slack(b):            # the count one too large, end-mark slack behind the end mark
    count_up(b); b.extend(b"\x1a" * 24)

def garbage_tail(b):     # the count one too large, garbage shorter than a record behind the end mark
    count_up(b); b.extend(b"\x01\x02garbage\x7f" * 2)

def adjacent(b):         # two bad records in a row, in step
    h, r = layout(b)
    for k in (2, 3):
        start = h + k * r + 13
        assert b[start:start + 3] == b"   "
        b[start:start + 3] = b"\0\x07\0"

def marks(b):
    h, r = layout(b)
    for k in (1, 3, 6):
        b[h + k * r] = 0x1A

def nul(b):
    h, r = layout(b)
    for k in (1, 4):
        start = h + k * r + r - 10
        b[start:start + 4] = b"\0\0\0\0"

def zero_block_size(b):
    b[6:8] = b"\0\0"

def cut_memo(b):
    del b[1024:]
    b[0:4] = b"\0\0\0\0"

damage("slack.dbf", slack)
damage("tail.dbf", garbage_tail)
damage("adjacent.dbf", adjacent)
damage("marks.dbf", marks)
damage("nul.dbf", nul)
damage("zerofox.fpt", zero_block_size)
damage("cutmemo.dbt", cut_memo)

# table, exit status, dbfread reads the pristine records after (a dict: but
# for these fields, which a fix made blank), changes listed
CASES = [
    ("slack.dbf", 0, True, 0),
    ("tail.dbf", 0, True, 0),
    # A number with control bytes no reader reads: blank, not a guess.
    ("adjacent.dbf", 0, {2: {"QTY": None}, 3: {"QTY": None}}, 2),
    ("marks.dbf", 0, True, 3),
    # NULs ending a text are padding readers skip: only the numbers change.
    ("nul.dbf", 0, True, 2),
    ("zerofox.dbf", 0, True, 0),
    ("cutmemo.dbf", 1, False, 0),
]

def read(path, raw=False):
    try:
        return [dict(r) for r in dbfread.DBF(path, load=True, raw=raw)]
    except Exception as e:
        return "error: %s" % type(e).__name__

def files_of(folder, table):
    stem = table[:-4]
    return sorted(n for n in os.listdir(folder) if n[:-4] == stem and not n.endswith(".undo"))

def fail(text):
    sys.exit(text)

for table, code, same, changes in CASES:
    r = subprocess.run([exe, "--repair", "--json", "--output-dir=out", "in/" + table], capture_output=True, text=True)
    if r.returncode != code:
        fail("%s: exit %d, not %d\n%s%s" % (table, r.returncode, code, r.stdout, r.stderr))
    line = json.loads(r.stdout)
    before, after = read("in/" + table), read("out/" + table)
    expected = read("pristine/" + table)
    if isinstance(same, dict):
        for i, blank in same.items():
            expected[i].update(blank)
    if same and after != expected:
        fail("%s: dbfread reads %r after, not %r" % (table, after, expected))
    if len(line["changes"]) != changes:
        fail("%s: changes %r" % (table, line["changes"]))
    # Every field whose bytes a reader sees differently is in the list.
    raw_before, raw_after = read("in/" + table, True), read("out/" + table, True)
    listed = {(c["record"], c["field"]) for c in line["changes"]}
    if isinstance(raw_before, list) and isinstance(raw_after, list):
        for i, (a, b) in enumerate(zip(raw_before, raw_after)):
            for field in a:
                if a[field] != b.get(field) and (i + 1, field) not in listed:
                    fail("%s: record %d %s changed unlisted: %r -> %r" % (table, i + 1, field, a[field], b.get(field)))
    # The same repair in place, then undone byte for byte, then refused once changed.
    for name in files_of("in", table):
        shutil.copy("in/" + name, "copy/" + name)
    r = subprocess.run([exe, "--repair", "--in-place", "copy/" + table], capture_output=True, text=True)
    if r.returncode != code:
        fail("%s in place: exit %d\n%s" % (table, r.returncode, r.stdout))
    for name in files_of("out", table):
        if open("copy/" + name, "rb").read() != open("out/" + name, "rb").read():
            fail("%s in place differs from the copy" % name)
    undo = "copy/" + table[:-4] + ".undo"
    u = subprocess.run([exe, "--undo", undo], capture_output=True, text=True)
    if u.returncode != 0:
        fail("%s: --undo exit %d: %s%s" % (table, u.returncode, u.stdout, u.stderr))
    for name in files_of("in", table):
        if open("copy/" + name, "rb").read() != open("in/" + name, "rb").read():
            fail("%s: --undo did not put every byte back" % name)
    os.remove(undo)
    subprocess.run([exe, "--repair", "--in-place", "copy/" + table], capture_output=True, check=False)
    now, was = bytearray(open("copy/" + table, "rb").read()), open("in/" + table, "rb").read()
    touched = [i for i in range(min(len(now), len(was))) if now[i] != was[i]]
    if touched:
        now[touched[0]] ^= 0x20
        open("copy/" + table, "wb").write(now)
        u = subprocess.run([exe, "--undo", undo], capture_output=True, text=True)
        if u.returncode != 1 or open("copy/" + table, "rb").read() != bytes(now):
            fail("%s: --undo after a change: exit %d %s" % (table, u.returncode, u.stderr))
    print("%-13s exit %d  before: %-22s after: %-22s changes: %d" % (
        table, r.returncode, before if isinstance(before, str) else "%d records" % len(before),
        after if isinstance(after, str) else "%d records" % len(after), len(line["changes"])))
)py";

// A table large enough to kill the copy half way: the repaired copy under
// its own name must be absent or whole, whenever the kill comes.
constexpr const char* kKills = R"py(
import os, random, signal, subprocess, sys, time
exe = sys.argv[1]
header = bytearray(32); header[0:4] = bytes([3, 125, 12, 12])
records, length = 400000, 21
header[4:8] = records.to_bytes(4, "little"); header[8:10] = (32 + 32 + 1).to_bytes(2, "little")
header[10:12] = length.to_bytes(2, "little")
field = bytearray(32); field[0:4] = b"NAME"; field[11] = ord("C"); field[16] = 20
body = bytearray()
for i in range(records):
    body += (b"\x1a" if i % 997 == 5 else b" ") + (b"row%d" % i).ljust(20)
with open("big.dbf", "wb") as f:
    f.write(bytes(header) + bytes(field) + b"\r" + bytes(body) + b"\x1a")
os.makedirs("whole")
start = time.time()
subprocess.run([exe, "--repair", "--output-dir=whole", "big.dbf"], check=True, capture_output=True)
took = time.time() - start
whole = open("whole/big.dbf", "rb").read()
random.seed(7)
caught = 0  # kills that came while a copy was under way
for trial in range(12):
    folder = "kill%d" % trial
    os.makedirs(folder)
    p = subprocess.Popen([exe, "--repair", "--output-dir=" + folder, "big.dbf"], stdout=subprocess.DEVNULL)
    time.sleep(random.uniform(0, took * 1.2))
    p.send_signal(signal.SIGKILL)
    p.wait()
    target = os.path.join(folder, "big.dbf")
    if os.path.exists(target) and open(target, "rb").read() != whole:
        sys.exit("trial %d: an incomplete copy under the output name" % trial)
    caught += any(name.startswith("~VH") for name in os.listdir(folder))
if caught == 0:
    sys.exit("no kill came while a copy was under way")
print("%.2f s a run; 12 kills, %d during a copy, no partial copy under the name" % (took, caught))
)py";

// A FAT12 image with a table whose records hold stray end marks, repaired in
// place and undone: the table read back with mtools is the damaged one again.
constexpr const char* kFat = R"py(
import os, subprocess, sys
exe = sys.argv[1]
header = bytearray(32); header[0:4] = bytes([3, 125, 12, 12])
header[4:8] = (40).to_bytes(4, "little"); header[8:10] = (65).to_bytes(2, "little"); header[10:12] = (11).to_bytes(2, "little")
field = bytearray(32); field[0:4] = b"NAME"; field[11] = ord("C"); field[16] = 10
body = b"".join((b"\x1a" if i in (3, 17) else b" ") + (b"r%d" % i).ljust(10) for i in range(40))
open("T.DBF", "wb").write(bytes(header) + bytes(field) + b"\r" + body + b"\x1a")
subprocess.run(["mkfs.fat", "-C", "disk.img", "1440"], check=True, capture_output=True)
subprocess.run(["mcopy", "-i", "disk.img", "T.DBF", "::T.DBF"], check=True)
r = subprocess.run([exe, "--drive=A:disk.img", "--repair", "--in-place", "A:\\T.DBF"], capture_output=True, text=True)
if r.returncode != 0 or "Undo file: C:T.undo" not in r.stdout:
    sys.exit("repair: %d\n%s%s" % (r.returncode, r.stdout, r.stderr))
subprocess.run(["mcopy", "-n", "-i", "disk.img", "::T.DBF", "repaired.dbf"], check=True)
if open("repaired.dbf", "rb").read() == open("T.DBF", "rb").read():
    sys.exit("nothing was repaired")
u = subprocess.run([exe, "--drive=A:disk.img", "--undo", "T.undo"], capture_output=True, text=True)
subprocess.run(["mcopy", "-n", "-i", "disk.img", "::T.DBF", "undone.dbf"], check=True)
if u.returncode != 0 or open("undone.dbf", "rb").read() != open("T.DBF", "rb").read():
    sys.exit("undo: %d %s%s" % (u.returncode, u.stdout, u.stderr))
fsck = subprocess.run(["fsck.fat", "-n", "disk.img"], capture_output=True, text=True)
if fsck.returncode != 0:
    sys.exit("fsck.fat: " + fsck.stdout)
)py";

// Names that are no tables, as users meet them: each gets its reason and
// exit 2, from --repair and from check mode's --json alike.
constexpr const char* kReasons = R"py(
import json, os, subprocess, sys
exe = sys.argv[1]
os.mkdir("DIR.DBF"); os.mkfifo("PIPE.DBF"); os.symlink("GONE.DBF", "LINK.DBF"); os.mkdir("out")
cases = [("DIR.DBF", "is a directory"), ("PIPE.DBF", "not a regular file"), ("LINK.DBF", "not found"),
         ("NONE.DBF", "not found")]
for name, reason in cases:
    r = subprocess.run([exe, "--repair", "--output-dir=out", name], capture_output=True, text=True, timeout=20)
    if r.returncode != 2 or r.stderr != "vornhelm: %s: %s\n" % (name, reason):
        sys.exit("--repair %s: exit %d, %r" % (name, r.returncode, r.stderr))
    j = subprocess.run([exe, "-d", "--json", "--exit-status", name], capture_output=True, text=True, timeout=20)
    if j.returncode != 2 or json.loads(j.stdout)["reason"] != reason:
        sys.exit("-d --json %s: exit %d, %r" % (name, j.returncode, j.stdout))
)py";

// Each test runs one Python script against the built program in a fresh temporary folder and
// passes when the script exits 0. A script exits with a message at the first expectation that does
// not hold, and the test prints that as the failure text.
class RepairCasesOracle : public ::testing::Test {
 protected:
  // Fails each test before its script runs when the program or an outside tool is not executable,
  // so the cause reads as that and not as a failing script.
  void SetUp() override {
    for (const fs::path& tool : {fs::path(VORNHELM_EXE), kPython, kPerl, fs::path("/usr/bin/dbfcreate"),
                                 fs::path("/usr/bin/ogr2ogr"), fs::path("/usr/bin/mcopy"), fs::path("/sbin/mkfs.fat")})
      ASSERT_TRUE(IsExecutable(tool)) << tool << " is missing (scripts/setup installs it)";
  }
  // Runs python3 -c on the script after WithTableEdits has processed it, with VORNHELM_EXE as
  // sys.argv[1] and dir as the folder to run in. Every relative name the scripts use (in/, out/,
  // big.dbf, disk.img) lands in this test's own folder.
  CommandResult Script(const char* script) {
    return RunCommand({kPython.string(), "-c", WithTableEdits(script), VORNHELM_EXE}, dir.path());
  }
  // A new folder per test matters: the scripts create in/, out/, whole/, DIR.DBF and others with
  // os.makedirs or os.mkdir, which raise if the name already exists.
  TempDir dir;
};

// kCases builds tables with python dbf, perl XBase, shapelib's dbfcreate and dbfadd and ogr2ogr,
// keeps pristine copies and damages them. Per case it checks the exit status and that dbfread
// reads the pristine records from out/, with fields a fix blanked set to None. It also checks the
// number of changes in the --json line and that each raw field that differs is listed by 1-based
// record and field. It repeats the repair in place on copy/, which must match out/ byte for byte,
// and --undo must restore in/'s bytes.
TEST_F(RepairCasesOracle, EveryChangeListedEveryInPlaceRepairUndone) {
  // The dbfread check is skipped when a case's third entry is False, as for cutmemo.dbf, and the
  // listing check runs only when dbfread reads both sides without an error.
  const CommandResult r = Script(kCases);
  // A fresh in-place repair follows, and its first changed byte is flipped by XOR 0x20; --undo
  // must then exit 1 and leave that file as it is. This step runs only when the repair changed
  // some byte within the length both files share.
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // Prints the script's summary line per case (exit status, records before and after or the
  // reader's error, change count) into the test log even when it passes.
  std::cout << r.out;
}

// kKills writes a 400,000-record table of 21-byte records, some with 0x1A as the deletion flag,
// and times one full repair into whole/. It then kills twelve repairs with SIGKILL after random
// delays up to 1.2 times that time, seeded with 7 so the same draws come each run. After each
// kill, big.dbf in that output folder must be absent or equal to whole/big.dbf.
TEST_F(RepairCasesOracle, AKilledCopyLeavesNoFileUnderItsName) {
  // A trial counts as caught when a name starting with ~VH is left in its folder; the script fails
  // if none of the twelve was caught, since then no kill met a copy under way.
  const CommandResult r = Script(kKills);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // Shows the time one run took and how many kills came during a copy.
  std::cout << r.out;
}

// kReasons makes a directory, a FIFO and a symbolic link to an absent file, and also uses a name
// that does not exist, all ending in .DBF. Both --repair --output-dir=out and -d --json
// --exit-status must exit 2. --repair must print exactly vornhelm: NAME: reason on stderr, and the
// JSON must carry the same reason. Each run has a 20-second timeout, so a run that blocks, as
// opening the FIFO could, raises in the script and fails it instead of hanging the test.
TEST_F(RepairCasesOracle, NamesThatAreNoTablesSayWhy) {
  // The script prints nothing on success, so unlike the others its output is shown only on
  // failure.
  const CommandResult r = Script(kReasons);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

// kFat writes a 40-record table with 0x1A as the deletion flag of records 3 and 17 (0-based),
// formats disk.img with mkfs.fat and copies the table in with mcopy. It repairs A:\T.DBF in place
// through --drive=A:disk.img, which must exit 0 and report Undo file: C:T.undo, and the copy read
// back must differ from the original. --undo T.undo must then exit 0 and bring back the original
// bytes, and fsck.fat -n must find the image consistent.
TEST_F(RepairCasesOracle, AFatVolumeRepairedInPlaceComesBack) {
  // mcopy -n skips the overwrite prompt for the local file, so reading back into repaired.dbf and
  // undone.dbf cannot stop at a question.
  const CommandResult r = Script(kFat);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

}  // namespace
}  // namespace vornhelm
