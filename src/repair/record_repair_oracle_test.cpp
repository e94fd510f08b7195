// The record repairs against tables that other programs wrote (python3-dbf
// dBASE III and Clipper, shapelib's dbfcreate/dbfadd, GDAL's ogr2ogr from a
// CSV): a copy is damaged at exact bytes, repaired by our code on the host
// file system, and judged by the other programs' readers (dbfread,
// python3-dbf, dbfdump, ogrinfo) against the untouched table. Each repair
// runs in place and on an output copy, which must leave the input as it was.
// A missing tool fails these tests.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "dos/drive_table.h"
#include "dos/host_drive.h"
#include "program/program.h"
#include "screens/auto_align.h"
#include "screens/diagnosis_host.h"
#include "repair/eof_removal.h"
#include "screens/eof_removal_dialog.h"
#include "screens/fix_current_record.h"
#include "testing/fake_ui.h"
#include "testing/host_tools.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

const fs::path kPython = "/usr/bin/python3";
const fs::path kDbfCreate = "/usr/bin/dbfcreate";
const fs::path kDbfAdd = "/usr/bin/dbfadd";
const fs::path kDbfDump = "/usr/bin/dbfdump";
const fs::path kOgr2Ogr = "/usr/bin/ogr2ogr";
const fs::path kOgrInfo = "/usr/bin/ogrinfo";
constexpr uint32_t kRecords = 40;

// Reads `bytes` bytes from `at` as a little-endian number, the last byte being the most
// significant: bytes 28 00 00 00 at offset 4 give 40. `at` throws when the table is shorter than
// expected.
uint32_t Le(const Bytes& b, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b.at(at + static_cast<size_t>(i));
  return value;
}

// The layout of a dBASE III style table, read from its bytes.
struct Layout {
  struct Field {
    char type;
    uint32_t offset, width, decimals;
  };
  // `count` comes from bytes 4 to 7, `header` from bytes 8 and 9, `length` from bytes 10 and 11 of
  // the table.
  uint32_t count, header, length;
  std::vector<Field> fields;
  explicit Layout(const Bytes& t) : count(Le(t, 4, 4)), header(Le(t, 8, 2)), length(Le(t, 10, 2)) {
    // Field offsets count from 1 because byte 0 of each record is its deletion flag.
    uint32_t offset = 1;
    // Field descriptors are 32 bytes each, from byte 32 on; the scan stops at the 0x0D terminator
    // or at the header's end. Each descriptor's type is at byte 11, its width at byte 16 and its
    // decimals at byte 17.
    for (size_t d = 32; d + 32 <= header && t[d] != 0x0D; d += 32) {
      fields.push_back({static_cast<char>(t[d + 11]), offset, t[d + 16], t[d + 17]});
      offset += t[d + 16];
    }
  }
  // The result is a 0-based index into the table's bytes, so the matching file position (counted
  // from 1) is one more. With header 97 and length 30, Start(3) is 157 and record 3 lies at
  // position 158.
  size_t Start(uint32_t record) const { return header + size_t{record - 1} * length; }  // from 1
  // Returns the first field `wanted` accepts, or nullptr when none does.
  const Field* Find(std::function<bool(const Field&)> wanted) const {
    for (const Field& f : fields)
      if (wanted(f)) return &f;
    return nullptr;
  }
};

// A user at the manual slide: arrows to `target` (0: where the search
// stopped), then Enter. Confirm boxes are answered Yes.
class SlidingUser : public FakeUi {
 public:
  // Each call that finds the view off `target` answers one arrow toward it and counts it. At the
  // target, or with `target` 0 or no program, it answers Enter, so a slide accepts the position
  // the search stopped at.
  int ReadKey() override {
    if (program && target != 0 && program->view.position != target) {
      ++arrows;
      return program->view.position > target ? kKeyLeft : kKeyRight;
    }
    return kKeyEnter;
  }
  // Stays null until HostRun links it; ReadKey then only answers Enter.
  Program* program = nullptr;
  uint32_t target = 0;
  int arrows = 0;
};

// The program over the host directory `dir` as drive C:, without a screen.
struct HostRun {
  // `p` is given `dos` and `ui`, which are declared before it and so are constructed first;
  // `viewer` comes after `p` for the same reason.
  explicit HostRun(const fs::path& dir) : p(dos, ui) {
    dos.Map('C', std::make_unique<HostDrive>(dir.string()));
    dos.SetCurrentDrive('C');
    // The program's console output collects in `console` and not on the terminal.
    dos.CaptureConsole(&console, "");
    p.shell.currentDrive = 'C';
    p.shell.rootPath = "C:\\";
    p.shell.workingDirectory = "C:\\";
    p.shell.clusterSize = 4096;
    p.memo.buffer.assign(kMemoBufferSize, 0);
    p.view.dataBuffer.assign(kDataBufferSize, 0);
    p.SetState(DiskClean | DiskChecked);
    // Gives the sliding user the view position to steer by.
    ui.program = &p;
  }
  // Opens `name`, with the output copy OUT.DBF when `copy` (as File /
  // Output file sets it up).
  bool Open(const std::string& name, bool copy) {
    // The output path and the OutputCopy state must be set before OpenDataFile runs.
    p.shell.inputFileName = name;
    if (copy) {
      p.shell.outputPath = "C:\\OUT.DBF";
      p.SetState(OutputCopy);
    }
    // Succeeds only when opening returns 0 and both InputOpen and HeaderValid are set.
    return OpenDataFile(p) == 0 && p.State(InputOpen) && p.State(HeaderValid);
  }
  DriveTable dos;
  SlidingUser ui;
  std::string console;
  Program p;
  ScreenDiagnosisHost viewer{p};  // record repair works in the viewer
};

struct Source {
  std::string name;
  Bytes bytes;
};

class RecordRepairOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's own executable is checked too, because CheckMode runs it. A failed ASSERT
    // leaves SetUp at once.
    for (const fs::path& tool : {fs::path(VORNHELM_EXE), kPython, kDbfCreate, kDbfAdd, kDbfDump, kOgr2Ogr, kOgrInfo})
      ASSERT_TRUE(IsExecutable(tool)) << tool << " is missing (scripts/setup installs it)";
    ASSERT_TRUE(WriteSources());
  }

  // A nonzero exit is reported here, but the result is still returned so callers can test it.
  CommandResult Run(const std::vector<std::string>& argv, const fs::path& where) {
    CommandResult r = RunCommand(argv, where);
    EXPECT_EQ(r.exitCode, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << "\n" << r.out << r.err;
    return r;
  }

  bool WriteSources() {
    const std::string python = R"py(
import dbf, datetime
for kind in ("db3", "clp"):
    t = dbf.Table("P_" + kind.upper(), "NAME C(12); QTY N(7,2); BORN D; PAID L", dbf_type=kind)
    t.open(dbf.READ_WRITE)
    for k in range(1, 41):
        t.append(("Name%02d" % k, k * 1.25, dbf.Date(1950 + k, 1 + k % 12, 1 + k % 28), k % 2 == 0))
    t.close()
)py";
    // Each later step is guarded by `ok &&`, so after the first failing command no further tool
    // runs.
    bool ok = Run({kPython.string(), "-c", python}, dir.path()).exitCode == 0;
    // S.dbf gets three fields, then one dbfadd per record: "Shape" plus k, k plus ".5", and k
    // times 3.
    ok = ok && Run({kDbfCreate.string(), "S.dbf", "-s", "NAME", "16", "-n", "AMOUNT", "10", "2", "-n", "QTY", "5", "0"},
                   dir.path()).exitCode == 0;
    std::string csv = "NAME,QTY,PRICE,BORN\n";
    for (uint32_t k = 1; k <= kRecords; ++k) {
      const std::string n = std::to_string(k);
      ok = ok && Run({kDbfAdd.string(), "S.dbf", "Shape" + n, n + ".5", std::to_string(k * 3)}, dir.path()).exitCode == 0;
      // The month is always one digit and the day is always 10 to 19, so each date is valid. For k
      // = 12 the row is Row12,84,12.25,1962-04-12.
      csv += "Row" + n + "," + std::to_string(k * 7) + "," + n + ".25," + std::to_string(1950 + k) + "-0" +
             std::to_string(1 + k % 9) + "-1" + std::to_string(k % 10) + "\n";
    }
    WriteBytes(dir / "G.csv", Bytes(csv.begin(), csv.end()));
    ok = ok && Run({kOgr2Ogr.string(), "-f", "ESRI Shapefile", "G.dbf", "G.csv", "-oo", "AUTODETECT_TYPE=YES"},
                   dir.path()).exitCode == 0;
    // These files stay in the directory's root as the untouched copies that Untouched returns.
    for (const char* name : {"P_DB3.dbf", "P_CLP.dbf", "S.dbf", "G.dbf"}) sources.push_back({name, ReadBytes(dir / name)});
    // Every source must hold exactly kRecords records according to its own header.
    for (const Source& s : sources) ok = ok && Layout(s.bytes).count == kRecords;
    return ok;
  }

  // One line per record, from each reader; empty when a reader failed.
  std::vector<Lines> Readers(const fs::path& table) {
    std::vector<Lines> all;
    auto lines = [](const std::string& text) {
      Lines out;
      size_t start = 0;
      // A last piece without a newline is not kept.
      for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
      return out;
    };
    const fs::path where = table.parent_path();
    const std::string file = table.filename().string();
    CommandResult r = Run({kPython.string(), "-c",
                           "import dbfread, sys\n"
                           "for r in dbfread.DBF(sys.argv[1]): print(repr(list(r.values())))",
                           file},
                          where);
    all.push_back(r.exitCode == 0 ? lines(r.out) : Lines{});
    r = Run({kPython.string(), "-c",
             "import dbf, sys\nt = dbf.Table(sys.argv[1])\nt.open()\nfor r in t: print(repr(tuple(r)))", file},
            where);
    all.push_back(r.exitCode == 0 ? lines(r.out) : Lines{});
    r = Run({kDbfDump.string(), file}, where);
    Lines dump = r.exitCode == 0 ? lines(r.out) : Lines{};
    // dbfdump's first line holds the column titles, not a record.
    if (!dump.empty()) dump.erase(dump.begin());  // the column titles
    all.push_back(dump);
    r = Run({kOgrInfo.string(), "-al", "-q", file}, where);
    Lines features;
    for (const std::string& line : lines(r.out)) {
      // Each line starting with "OGRFeature(" opens a new record, and the lines that follow are
      // joined to it. Layer lines before the first feature are skipped.
      if (line.rfind("OGRFeature(", 0) == 0) features.emplace_back();
      else if (!features.empty()) features.back() += line + "\n";
    }
    all.push_back(r.exitCode == 0 ? features : Lines{});
    return all;
  }

  // Every reader gives the records of `untouched` with `dropped` left out,
  // and the same text for each except the records in `changed` (positions
  // in the repaired table, from 0).
  void ExpectReadersAgree(const fs::path& repaired, const fs::path& untouched, std::set<size_t> changed = {},
                          int dropped = -1) {
    // Both lists hold the four readers in the order of `names`.
    const std::vector<Lines> got = Readers(repaired), want = Readers(untouched);
    const char* names[] = {"dbfread", "python3-dbf", "dbfdump", "ogrinfo"};
    for (size_t reader = 0; reader < got.size(); ++reader) {
      Lines expected = want[reader];
      // The untouched table must read as kRecords records in each reader; otherwise the ASSERT
      // ends this comparison.
      ASSERT_EQ(expected.size(), kRecords) << names[reader];
      // `dropped` counts from 0, so 9 removes record 10, and from there on `expected` is numbered
      // like the repaired table.
      if (dropped >= 0) expected.erase(expected.begin() + dropped);
      ASSERT_EQ(got[reader].size(), expected.size()) << names[reader] << " on " << repaired;
      for (size_t k = 0; k < expected.size(); ++k)
        if (!changed.count(k)) {
          EXPECT_EQ(got[reader][k], expected[k]) << names[reader] << " record " << k + 1;
        }
    }
  }

  std::string CheckMode(const fs::path& table) {
    // Runs the built program with -d on the table inside its folder and returns standard output,
    // where the tests look for " No errors detected".
    return Run({VORNHELM_EXE, "-d", table.filename().string()}, table.parent_path()).out;
  }

  // Writes `damaged` under the source's name into a folder of its own, runs
  // `repair` over it (in place, or on OUT.DBF) and returns the repaired file.
  fs::path Repair(const Source& s, const Bytes& damaged, bool copy, const std::function<void(HostRun&)>& repair) {
    // Each call gets a fresh folder (case0, case1, …), so the in-place and output-copy runs never
    // share files.
    const fs::path where = dir / ("case" + std::to_string(cases++));
    fs::create_directory(where);
    const fs::path input = where / s.name;
    WriteBytes(input, damaged);
    struct stat before {};
    // The input's modification time is taken now, before the program opens it.
    stat(input.c_str(), &before);
    {
      HostRun run(where);
      EXPECT_TRUE(run.Open(s.name, copy)) << s.name;
      repair(run);
      CloseDataFile(run.p);
    }
    if (!copy) return input;
    struct stat after {};
    stat(input.c_str(), &after);
    // With an output copy, the input must keep both its bytes and its modification time, in
    // seconds and nanoseconds.
    EXPECT_EQ(ReadBytes(input), damaged) << "the input of an output copy changed";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    return where / "OUT.DBF";
  }

  fs::path Untouched(const Source& s) { return dir / s.name; }

  TempDir dir;
  std::vector<Source> sources;
  int cases = 0;
};

// The data area (and the record count) as the untouched table has it.
void ExpectDataArea(const Bytes& repaired, const Bytes& expected) {
  // Apart from the record count, no header bytes are compared.
  const Layout l(expected);
  ASSERT_EQ(repaired.size(), expected.size());
  EXPECT_EQ(Le(repaired, 4, 4), l.count);
  EXPECT_TRUE(std::equal(repaired.begin() + l.header, repaired.end(), expected.begin() + l.header));
}

TEST_F(RecordRepairOracle, EndOfFileMarksAtRecordStarts) {
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    const Layout l(s.bytes);
    Bytes damaged = s.bytes;
    // 0x1A replaces the deletion flags of records 5 and 17.
    damaged[l.Start(5)] = damaged[l.Start(17)] = 0x1A;
    const fs::path shown = dir / ("eof_" + s.name);
    WriteBytes(shown, damaged);
    // RunCommand is called directly, so a nonzero exit is not reported here.
    const CommandResult early = RunCommand(
        {kPython.string(), "-c", "import dbfread, sys\nprint(len(list(dbfread.DBF(sys.argv[1]))))", shown.string()},
        dir.path());
    EXPECT_EQ(early.out, "4\n") << "dbfread stops at the first mark";
    for (bool copy : {false, true}) {
      const fs::path repaired = Repair(s, damaged, copy, [](HostRun& run) { EofRemoval(run.p); });
      // Because the data area must equal the untouched one, the repair has to put back the flag
      // bytes the marks replaced.
      ExpectDataArea(ReadBytes(repaired), s.bytes);
      ExpectReadersAgree(repaired, Untouched(s));
    }
  }
}

TEST_F(RecordRepairOracle, BadBytesInFieldsFixedRecordByRecord) {
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    const Layout l(s.bytes);
    Bytes damaged = s.bytes;
    std::set<size_t> emptied;  // records whose damaged field reads empty afterwards
    // The damage hits record 3's first numeric field (zeroed), record 7's date field when the
    // table has one, record 11's decimal point and record 15's deletion flag.
    const auto* number = l.Find([](const Layout::Field& f) { return f.type == 'N'; });
    ASSERT_TRUE(number);
    std::fill_n(damaged.begin() + static_cast<long>(l.Start(3) + number->offset), number->width, 0);
    emptied.insert(2);
    if (const auto* date = l.Find([](const Layout::Field& f) { return f.type == 'D'; })) {
      std::copy_n("19x5AB01", 8, damaged.begin() + static_cast<long>(l.Start(7) + date->offset));
      emptied.insert(6);
    }
    const auto* decimal = l.Find([](const Layout::Field& f) { return f.type == 'N' && f.decimals > 0; });
    ASSERT_TRUE(decimal);
    // The point stands `decimals` + 1 bytes from the field's end. For QTY N(7,2) at offset 13 it
    // is 13 + 7 - 2 - 1 = 17 bytes into record 11.
    const size_t point = l.Start(11) + decimal->offset + decimal->width - decimal->decimals - 1;
    ASSERT_EQ(damaged[point], '.');
    damaged[point] = 0;  // no reader reads the number any more, so the fix blanks it
    emptied.insert(10);
    damaged[l.Start(15)] = 0;
    // The untouched table must pass the program's check, so any error found afterwards comes from
    // the damage.
    ASSERT_NE(CheckMode(Untouched(s)).find(" No errors detected"), std::string::npos);

    for (bool copy : {false, true}) {
      uint32_t fixed = 0;
      const fs::path repaired = Repair(s, damaged, copy, [&](HostRun& run) {
        // FindFirstBadRecord returns 0 once no record is bad. The limit of 10 fixes ends the loop
        // even if a record never passes.
        for (uint32_t bad; (bad = FindFirstBadRecord(run.p, run.viewer)) != 0 && fixed < 10; ++fixed) FixCurrentRecord(run.p);
        // Writes the fixed view buffer back to the file without asking.
        ViewWriteBack(run.p, true);
      });
      // One fix per emptied record plus one for record 15's flag: 4 where the table has a date
      // field, 3 where it does not.
      EXPECT_EQ(fixed, emptied.size() + 1);
      EXPECT_NE(CheckMode(repaired).find(" No errors detected"), std::string::npos) << CheckMode(repaired);
      const Bytes after = ReadBytes(repaired);
      const auto blanked = after.begin() + static_cast<long>(l.Start(11) + decimal->offset);
      EXPECT_TRUE(std::all_of(blanked, blanked + decimal->width, [](uint8_t b) { return b == ' '; }));
      // All other records must come out byte for byte as the untouched table has them.
      for (uint32_t r = 1; r <= kRecords; ++r)
        if (r != 3 && r != 7 && r != 11 && r != 15) {
          EXPECT_TRUE(std::equal(after.begin() + l.Start(r), after.begin() + l.Start(r + 1), s.bytes.begin() + l.Start(r)))
              << "record " << r;
        }
      // Record 15 is not in `emptied`, so its text must read exactly as before.
      ExpectReadersAgree(repaired, Untouched(s), emptied);
    }
  }
}

TEST_F(RecordRepairOracle, InsertedAndLostBytesRealigned) {
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    const Layout l(s.bytes);
    Bytes inserted = s.bytes;
    const std::string foreign = "#@!$%^&";
    // Seven foreign bytes go in front of record 10's deletion flag, so records 10 onward begin 7
    // bytes late.
    inserted.insert(inserted.begin() + static_cast<long>(l.Start(10)), foreign.begin(), foreign.end());
    Bytes lost = s.bytes;
    // Three bytes are cut from the middle of record 10, so records 11 onward begin 3 bytes early.
    lost.erase(lost.begin() + static_cast<long>(l.Start(10) + l.length / 2),
               lost.begin() + static_cast<long>(l.Start(10) + l.length / 2 + 3));
    // Without what is left of record 10, and counted again.
    Bytes shortened = s.bytes;
    shortened.erase(shortened.begin() + static_cast<long>(l.Start(10)),
                    shortened.begin() + static_cast<long>(l.Start(11)));
    // Only the low byte of the count is written, which is enough because 39 fits in it.
    shortened[4] = kRecords - 1;

    for (bool copy : {false, true}) {
      const fs::path repaired = Repair(s, inserted, copy, [&](HostRun& run) {
        const uint32_t bad = FindFirstBadRecord(run.p, run.viewer);
        EXPECT_TRUE(bad == 9 || bad == 10) << bad;
        // When record 9 is reported, the view moves one record on, so the search starts at record
        // 10's slot.
        if (bad == 9) ViewMove(run.p, l.length);
        EXPECT_EQ(AutoAlign(run.p), 7);
        // `target` is 0 here, so the slide accepts the search's stop with Enter at once.
        EXPECT_EQ(run.ui.arrows, 0) << "the search stops at the true start of record 10";
        // Record 10's flag was at index Start(10) before the insertion; at file position Start(10)
        // + 1 after the removal, it is back on the grid.
        EXPECT_EQ(run.p.view.position, l.Start(10) + 1);
        PatternScan(run.p, run.viewer);
      });
      ExpectDataArea(ReadBytes(repaired), s.bytes);
      ExpectReadersAgree(repaired, Untouched(s));

      const fs::path slid = Repair(s, lost, copy, [&](HostRun& run) {
        const uint32_t bad = FindFirstBadRecord(run.p, run.viewer);
        EXPECT_TRUE(bad == 10 || bad == 11) << bad;
        // Record 11 now begins three bytes early: the user slides to it.
        run.ui.target = static_cast<uint32_t>(l.Start(11) - 3 + 1);
        // From either origin, the block runs from record 10's slot start (Start(10) + 1) up to the
        // byte before the accepted position. That is the length - 3 bytes left of record 10, and
        // record 11 takes record 10's slot.
        EXPECT_EQ(AutoAlign(run.p), static_cast<int>(l.length - 3));
        PatternScan(run.p, run.viewer);
      });
      ExpectDataArea(ReadBytes(slid), shortened);
      // Index 9 is record 10, which the removal took.
      ExpectReadersAgree(slid, Untouched(s), {}, 9);
    }
  }
}

}  // namespace
}  // namespace vornhelm
