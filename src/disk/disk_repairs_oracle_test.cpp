// The disk repairs on volumes made by mkfs.fat and mtools, holding tables
// written by python3-dbf, damaged at the byte level. Outside tools judge the
// result: the table copied back out with mcopy must give dbfread and
// shapelib's dbfdump every original record, and fsck.fat -n must find the
// volume clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "dbf/data_file_access.h"
#include "disk/disk_diagnosis.h"
#include "disk/disk_repairs.h"
#include "testing/fat_image_builder.h"
#include "testing/fat_program.h"
#include "testing/table_volume.h"
#include "testing/tmux_session.h"

namespace vornhelm {
namespace {

using namespace testing_fat;

using Volume = ToolVolume;

// A FAT12 floppy with 512-byte clusters, and two FAT16 volumes with 4 sectors per cluster.
const Volume kVolumes[] = {
    {12, 1440, "-f 2 -r 224 -S 512 -s 1"},
    {16, 16384, "-s 4"},
    {16, 102400, "-s 4"},
};

// A table by python3-dbf: `rows` records, `wide` makes them longer than a
// 512-byte cluster.
std::vector<uint8_t> PythonTable(const std::string& dir, const std::string& name, int rows, bool wide) {
  // A dBASE record is one flag byte plus the field widths: 637 bytes when wide, more than a
  // 512-byte cluster, and 59 bytes otherwise.
  const std::string fields = wide ? "NAME C(20); QTY N(8,0); NOTE1 C(254); NOTE2 C(254); NOTE3 C(100)"
                                  : "NAME C(20); QTY N(8,0); NOTE C(30)";
  const std::string extra = wide ? ", 'a' * (i % 200), 'b' * 250, 'note %d' % i" : ", 'note %d' % i";
  // python3-dbf adds the .dbf extension, which the load below relies on.
  const std::string script = "import dbf, os\nos.chdir('" + dir + "')\n"
                             "t = dbf.Table('" + name + "', '" + fields + "', dbf_type='db3')\n"
                             "t.open(dbf.READ_WRITE)\n"
                             "for i in range(" + std::to_string(rows) + "):\n"
                             "    t.append(('name %d' % i, i * 7" + extra + "))\n"
                             "t.close()\n";
  std::string output;
  EXPECT_EQ(RunTool("/usr/bin/python3 -c " + Quote(script), &output), 0) << output;
  return FatImage::Load(dir + "/" + name + ".dbf");
}

// Every record as dbfread reads it, one line each, and dbfdump's line count.
std::string Readers(const std::string& dir, const std::vector<uint8_t>& table) {
  // Writes the table to READ.DBF so both readers read the same file. Two tables count as equal
  // here when this string matches.
  const std::string path = dir + "/READ.DBF";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(table.data()),
                                              static_cast<std::streamsize>(table.size()));
  std::string records, dump;
  EXPECT_EQ(RunTool("/usr/bin/python3 -c " + Quote("import dbfread\nfor r in dbfread.DBF('" + path + "'):\n    print(dict(r))\n"),
                    &records),
            0)
      << records;
  EXPECT_EQ(RunTool("/usr/bin/dbfdump " + Quote(path), &dump), 0) << dump;
  return records + "dbfdump lines: " + std::to_string(std::count(dump.begin(), dump.end(), '\n'));
}

// True when `whole` begins with every byte of `start`; trailing bytes are allowed.
bool StartsWith(const std::vector<uint8_t>& whole, const std::vector<uint8_t>& start) {
  return whole.size() >= start.size() && std::equal(start.begin(), start.end(), whole.begin());
}

// FIRST.TXT is written first, so any file added later has its chain after that file's.
std::string Image(const testing_fat::TempDir& dir, const Volume& v) {
  const std::string path = dir.File("disk.img");
  MakeFatWithTool(path, v.fatBits, v.kilobytes, v.options);
  ToolPutFile(path, "FIRST.TXT", PatternBytes(3000, 1));
  return path;
}

class DiskRepairOracle : public ::testing::TestWithParam<Volume> {};

TEST_P(DiskRepairOracle, LostClustersAreJoinedBackInPlace) {
  testing_fat::TempDir dir;
  // Wide records only on FAT12, where clusters are 512 bytes, so records cross cluster boundaries.
  const std::vector<uint8_t> table = PythonTable(dir.path(), "t", 400, GetParam().fatBits == 12);
  const std::string path = Image(dir, GetParam());
  ToolPutFile(path, "T.DBF", table);
  FatImage image(FatImage::Load(path));
  CutChainAfter(image, "T.DBF", 1);
  image.Save(path);
  {
    FatProgram f(path);
    OpenAfterDiskCheck(f.p, "T.DBF");
    ASSERT_EQ(ExternalRepair(f.p, f.shell, f.viewer, kExternalFromMenu), 0);
  }
  const std::vector<uint8_t> back = ToolGetFile(path, "T.DBF");
  // The repaired file must hold every original byte at its start, and both readers must see the
  // same records.
  EXPECT_TRUE(StartsWith(back, table));
  EXPECT_EQ(Readers(dir.path(), back), Readers(dir.path(), table));
  const FsckReport fsck = FsckCheck(path);
  EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
}

TEST_P(DiskRepairOracle, RecoveryFilesJoinIntoTheOutputFile) {
  testing_fat::TempDir dir;
  const std::vector<uint8_t> table = PythonTable(dir.path(), "t", 400, GetParam().fatBits == 12);
  const std::string path = Image(dir, GetParam());
  ToolPutFile(path, "T.DBF", table);
  FatImage image(FatImage::Load(path));
  CutChainAfter(image, "T.DBF", 1);
  image.Save(path);
  std::string output;
  // fsck.fat -a -f repairs automatically and saves the cut-off chain as a recovery file; exit code
  // 1 is expected.
  EXPECT_EQ(RunTool("fsck.fat -a -f " + Quote(path), &output), 1) << output;
  // Renames the recovery file to the name CHKDSK gives its own recovery files.
  ASSERT_EQ(RunTool("mren -i " + Quote(path) + " ::/FSCK0000.REC ::/FILE0000.CHK", &output), 0) << output;
  const std::vector<uint8_t> input = ToolGetFile(path, "T.DBF");
  {
    FatProgram f(path);
    OpenAfterDiskCheck(f.p, "T.DBF");
    // fsck.fat has already claimed the lost clusters, so the diagnosis finds nothing.
    ASSERT_TRUE(f.p.disk.findings.empty());
    // The output copy chosen here is where the joined records go; the input file must stay as it
    // was.
    f.shell.chooseOutputFile = [&p = f.p](int) {
      p.shell.outputPath = "A:\\OUT.DBF";
      p.SetState(OutputCopy);
      return OpenDataFile(p);
    };
    ASSERT_EQ(ExternalRepair(f.p, f.shell, f.viewer, kExternalFromMenu), 0);
  }
  EXPECT_EQ(Readers(dir.path(), ToolGetFile(path, "OUT.DBF")), Readers(dir.path(), table));
  EXPECT_EQ(ToolGetFile(path, "T.DBF"), input);
  EXPECT_EQ(FsckCheck(path).exitCode, 0);
}

TEST_P(DiskRepairOracle, AutomaticUnzapBringsBackAnEmptiedTable) {
  testing_fat::TempDir dir;
  const std::vector<uint8_t> table = PythonTable(dir.path(), "t", 300, GetParam().fatBits == 12);
  const std::string path = Image(dir, GetParam());
  ToolPutFile(path, "T.DBF", table);
  ToolPutFile(path, "LAST.TXT", PatternBytes(5000, 2));
  FatImage image(FatImage::Load(path));
  ZapTable(image, "T.DBF");
  image.Save(path);
  // After the zap, dbfread prints no records.
  ASSERT_EQ(Readers(dir.path(), ToolGetFile(path, "T.DBF")), "dbfdump lines: 1");
  {
    FatProgram f(path);
    f.p.OptionFlags |= kOptRereadDisk;
    f.p.view.dataBuffer.assign(kDataBufferSize, 0);
    f.p.memo.buffer.assign(kMemoBufferSize, 0);
    f.p.shell.inputFileName = "T.DBF";
    ASSERT_EQ(OpenDataFile(f.p), 0);
    ASSERT_EQ(AutomaticUnzap(f.p), 0);
  }
  // The unzapped table must match the original byte for byte.
  EXPECT_EQ(ToolGetFile(path, "T.DBF"), table);
  EXPECT_EQ(Readers(dir.path(), ToolGetFile(path, "T.DBF")), Readers(dir.path(), table));
  const FsckReport fsck = FsckCheck(path);
  EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
}

// B's chain runs into A's cluster: A, sound, keeps it and B is cut. Then A's
// chain runs into B's: A, damaged, is cut and its lost tail joined again.
TEST_P(DiskRepairOracle, CrossLinksAreUndone) {
  testing_fat::TempDir dir;
  const std::vector<uint8_t> a = PythonTable(dir.path(), "a", 300, false);
  const std::vector<uint8_t> b = PythonTable(dir.path(), "b", 200, false);
  const std::string path = Image(dir, GetParam());
  ToolPutFile(path, "A.DBF", a);
  ToolPutFile(path, "B.DBF", b);
  const std::vector<uint8_t> clean = FatImage::Load(path);
  for (bool inputDamaged : {false, true}) {
    SCOPED_TRACE(inputDamaged ? "damaged input" : "sound input");
    FatImage image(clean);
    const std::vector<uint32_t> chainA = image.ChainOf(image.FirstCluster("A.DBF"));
    const std::vector<uint32_t> chainB = image.ChainOf(image.FirstCluster("B.DBF"));
    // Damaged input: A's first cluster links into B's second. Sound input: B's first cluster links
    // into A's second.
    if (inputDamaged) image.SetFat(chainA[0], chainB[1]);
    else image.SetFat(chainB[0], chainA[1]);
    image.Save(path);
    ASSERT_NE(FsckCheck(path).exitCode, 0);
    {
      FatProgram f(path);
      OpenAfterDiskCheck(f.p, "A.DBF");
      ASSERT_EQ(f.p.RepairCode, kRepairUncrossLink);
      ASSERT_EQ(UncrossLink(f.p, f.shell, f.viewer), 0);
    }
    const FsckReport fsck = FsckCheck(path);
    // fsck.fat must report no clusters shared between files.
    EXPECT_EQ(fsck.output.find("share"), std::string::npos) << fsck.output;
    const FatImage after(FatImage::Load(path));
    if (inputDamaged) {
      EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
      EXPECT_EQ(Readers(dir.path(), ToolGetFile(path, "A.DBF")), Readers(dir.path(), a));
      EXPECT_EQ(ToolGetFile(path, "B.DBF"), b);
    } else {
      EXPECT_EQ(ToolGetFile(path, "A.DBF"), a);
      // B, the file cut, keeps only its first cluster.
      EXPECT_EQ(after.ChainOf(chainB[0]), std::vector<uint32_t>{chainB[0]});
    }
  }
}

// No or Esc at every question leaves every byte of the image as it was.
TEST_P(DiskRepairOracle, DecliningChangesNothing) {
  testing_fat::TempDir dir;
  const std::vector<uint8_t> a = PythonTable(dir.path(), "a", 300, false);
  const std::string path = Image(dir, GetParam());
  ToolPutFile(path, "A.DBF", a);
  ToolPutFile(path, "B.DBF", PythonTable(dir.path(), "b", 200, false));
  const std::vector<uint8_t> clean = FatImage::Load(path);
  struct Case {
    const char* what;
    void (*damage)(FatImage&);
    int (*repair)(Program&, Shell&, DiagnosisHost&);
  } cases[] = {
      {"external repair, lost clusters", [](FatImage& i) { CutChainAfter(i, "A.DBF", 1); },
       [](Program& p, Shell& s, DiagnosisHost& h) { return ExternalRepair(p, s, h, kExternalFromMenu); }},
      // The tail is gone for good: the disk is clean and the output file
      // for the recovery files is asked for.
      {"external repair, no output file",
       [](FatImage& i) {
         // The tail is freed and the size shrunk to the two clusters that remain, so the chain and
         // the size agree.
         const std::vector<uint32_t> chain = i.ChainOf(i.FirstCluster("A.DBF"));
         i.SetFat(chain[1], i.EndOfChain());
         for (size_t k = 2; k < chain.size(); ++k) i.SetFat(chain[k], 0);
         i.SetFileSize("A.DBF", 2 * i.ClusterBytes());
       },
       [](Program& p, Shell& s, DiagnosisHost& h) { return ExternalRepair(p, s, h, kExternalFromMenu); }},
      {"un-cross-link",
       [](FatImage& i) { i.SetFat(i.FirstCluster("B.DBF"), i.ChainOf(i.FirstCluster("A.DBF"))[1]); },
       UncrossLink},
  };
  for (const Case& c : cases) {
    for (int answer : {kConfirmNo, kConfirmEscape}) {
      SCOPED_TRACE(c.what);
      FatImage image(clean);
      c.damage(image);
      image.Save(path);
      const std::vector<uint8_t> before = FatImage::Load(path);
      {
        FatProgram f(path);
        OpenAfterDiskCheck(f.p, "A.DBF");
        // Enough answers for every question, and Escape for any text prompt.
        f.ui.confirmAnswers = {answer, answer, answer};
        f.ui.inputAnswers = {"\x1b"};
        c.repair(f.p, f.shell, f.viewer);
      }
      // The whole image must be unchanged, not just the table.
      EXPECT_EQ(FatImage::Load(path) == before, true);
    }
  }
}

// The real program at a terminal (80 x 25), with drive A: the image of an
// emptied table made by python3-dbf: it changes to A:, opens the table and
// opens the Repair menu; `then` are the steps from there to the end. With
// `restored` the table must come back whole, else the image stay as it was.
using Steps = std::vector<std::pair<std::string, std::vector<std::string>>>;

void UnzapAtTheTerminal(int rows, Steps then, bool restored = true) {
  // The terminal session needs tmux to be installed.
  ASSERT_TRUE(IsExecutable(kTmux)) << "tmux is missing; scripts/setup installs it";
  vornhelm::TempDir dir;
  const std::string path = (dir / "disk.img").string();
  const std::vector<uint8_t> table = PythonTable(dir.path().string(), "t", rows, false);
  // A FAT12 floppy with 512-byte clusters.
  MakeFatWithTool(path, 12, 1440, "-f 2 -r 224 -S 512 -s 1");
  ToolPutFile(path, "T.DBF", table);
  FatImage image(FatImage::Load(path));
  ZapTable(image, "T.DBF");
  image.Save(path);
  const std::vector<uint8_t> zapped = FatImage::Load(path);

  TmuxSession tmux(dir, "--drive=A:" + path);
  ASSERT_TRUE(tmux.Started());
  // Each pair waits until its text is on the screen, then sends its keys. "Escape" then "M-r"
  // leaves the file view and opens the Repair menu.
  Steps steps = {
      {"Press the ENTER key to continue...", {"Enter"}},
      {"Change directory", {"c"}},
      {"New working directory", {"A:\\", "Enter"}},
      {"Select input file", {"s"}},
      {"T.DBF", {"Enter"}},
      {"Record length       ", {"Escape", "M-r"}},
  };
  steps.insert(steps.end(), then.begin(), then.end());
  // The record count on screen must be `rows` after a restore and 0 otherwise.
  const Steps leave = {
      {"Record count        " + std::to_string(restored ? rows : 0), {"M-f"}},
      {"Exit", {"x"}},
      {"Do you really want to leave VORNHELM?", {"y"}},
      {"EXIT=0", {}},
  };
  steps.insert(steps.end(), leave.begin(), leave.end());
  for (const auto& [shown, keys] : steps) {
    ASSERT_TRUE(tmux.WaitFor(shown)) << shown << "\n" << tmux.Screen();
    tmux.Keys(keys);
  }
  if (!restored) {
    // Without a restore, every byte of the image must match the zapped one.
    EXPECT_TRUE(FatImage::Load(path) == zapped);
    return;
  }
  EXPECT_EQ(ToolGetFile(path, "T.DBF"), table);
  EXPECT_EQ(Readers(dir.path().string(), ToolGetFile(path, "T.DBF")), Readers(dir.path().string(), table));
  EXPECT_EQ(FsckCheck(path).exitCode, 0);
}

TEST(DiskRepairScreen, AutomaticUnzapAtTheTerminal) {
  UnzapAtTheTerminal(300, {{"Automatic unzap", {"a"}},
                           {"300 records recovered", {"Enter"}},
                           {"Updating complete.", {"Enter", "Escape"}}});
}

// A smaller table: Add cluster four times takes the clusters ZAP freed, and
// Finish writes them.
TEST(DiskRepairScreen, ManualUnzapAddsClustersAndFinishes) {
  // With 59-byte records and a dBASE header of 32 + 3 × 32 + 1 = 129 bytes, n clusters hold (512n
  // − 129) / 59 whole records: 6, 15, 23, 32, then all 40.
  UnzapAtTheTerminal(40, {{"Manual unzap", {"n"}},
                          {"Records recovered so far: 6 ", {"a"}},
                          {"Records recovered so far: 15 ", {"a"}},
                          {"Records recovered so far: 23 ", {"a"}},
                          {"Records recovered so far: 32 ", {"a"}},
                          {"Records recovered so far: 40 ", {"f"}},
                          {"40 records recovered. update header and directory", {"y", "Escape"}}});
}

// Search takes the matching free clusters itself and goes on to Finish.
TEST(DiskRepairScreen, ManualUnzapSearchFindsTheRest) {
  // The first cluster gives 6 records; the search finds the other 34.
  UnzapAtTheTerminal(40, {{"Manual unzap", {"n"}},
                          {"Records recovered so far: 6 ", {"s"}},
                          {" 34 additional records recovered.", {"Enter"}},
                          {"40 records recovered. update header and directory", {"y", "Escape"}}});
}

// No at Finish, then Esc with clusters added and Yes to leaving without
// writing them: nothing reaches the disk.
TEST(DiskRepairScreen, ManualUnzapLeftWithoutFinishingWritesNothing) {
  // Answering No at Finish returns to the loop; Escape then asks whether to leave with the added
  // clusters unwritten.
  UnzapAtTheTerminal(40, {{"Manual unzap", {"n"}},
                          {"Records recovered so far: 6 ", {"a"}},
                          {"Records recovered so far: 15 ", {"f"}},
                          {"15 records recovered. update header and directory", {"n"}},
                          {"Records recovered so far: 15 ", {"Escape"}},
                          {"Clusters were added but not yet written", {"y", "Escape"}}},
                     false);
}

// Test names show the FAT width and the volume size, for example Fat16_16384K.
INSTANTIATE_TEST_SUITE_P(Volumes, DiskRepairOracle, ::testing::ValuesIn(kVolumes),
                         [](const auto& v) {
                           return "Fat" + std::to_string(v.param.fatBits) + "_" + std::to_string(v.param.kilobytes) + "K";
                         });

}  // namespace
}  // namespace vornhelm
