// The CHKDSK file search on FAT images, with the CHKDSK files made the way
// users get them: a table's cluster chain is cut on an image made by mkfs.fat
// and mtools, fsck.fat salvages the lost chains into FSCKnnnn.REC files, and
// those are renamed to FILEnnnn.CHK as DOS CHKDSK names them. The join point
// the search finds must be where the chain was cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "program/program.h"
#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "disk/disk_diagnosis.h"
#include "screens/recommended_repair.h"
#include "testing/fat_image_builder.h"
#include "testing/fat_program.h"
#include "testing/table_builder.h"
#include "program/view_state.h"

namespace vornhelm {
namespace {

using namespace testing_fat;
using Lines = std::vector<std::string>;

struct Layout {
  const char* what;
  int fatBits;
  uint32_t kilobytes;
  const char* options;  // for mkfs.fat
  bool wide;            // records longer than a cluster
  uint32_t rows;
  uint32_t keptClusters;  // of the table's chain, after the cut
};

const Layout kLayouts[] = {
    {"FAT12 floppy, 512-byte clusters", 12, 1440, "-f 2 -r 224 -S 512 -s 1", false, 40, 2},
    {"FAT16, 2 KB clusters", 16, 16384, "-s 4", false, 150, 2},
    // 1100-byte records: the cut at 1536 falls at the first of two cluster
    // boundaries inside record 2, so the error position decides the join.
    {"FAT12, records longer than a cluster", 12, 1440, "-f 2 -r 224 -S 512 -s 1", true, 5, 3},
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.what; }

std::vector<uint8_t> Table(const Layout& l) {
  TableBuilder t;
  if (l.wide) {
    // The numeric field lies where the salvaged cluster is tested, so that
    // junk cannot pass for data (character faults do not count there).
    t.Field("NAME", 'C', 254).Field("QTY", 'N', 18).Field("NOTE1", 'C', 254)
        .Field("NOTE2", 'C', 254).Field("NOTE3", 'C', 254).Field("CODE", 'C', 65);
    for (uint32_t i = 0; i < l.rows; ++i) {
      const std::string n = std::to_string(i);
      t.Row({"name " + n, n + "7", std::string(200, 'a' + i % 26), "second note " + n,
             std::string(250, 'z' - i % 26), "C" + n});
    }
  } else {
    t.Field("NAME", 'C', 20).Field("QTY", 'N', 29);
    for (uint32_t i = 0; i < l.rows; ++i) t.Row({"name" + std::to_string(i), std::to_string(i * 3)});
  }
  return t.Build();
}

// Which lost chains a case leaves behind, and the CHK number each salvaged
// chain gets (-1: the chain is not lost; for the table's tail, its clusters
// are freed instead, the data gone for good).
struct Salvage {
  const char* what;
  int tail, junk1, junk2;
  bool match;
  bool fsckNames = false;  // the files keep the names fsck.fat gave them
};

const Salvage kSalvages[] = {
    {"the tail alone", 0, -1, -1, true},
    {"junk first, then the tail", 1, 0, -1, true},
    {"two junk files, then the tail", 2, 0, 1, true},
    // FILE0002.CHK missing: the search stops before FILE0003.CHK.
    {"the tail behind a gap", 3, 0, 1, false},
    {"junk only, the tail freed", -1, 0, -1, false},
    {"fsck.fat's own names", 1, 0, -1, true, true},
};

void Tool(const std::string& command) {
  std::string output;
  ASSERT_EQ(RunTool(command, &output), 0) << command << "\n" << output;
}

std::string ChkName(int n) {
  char name[24];
  std::snprintf(name, sizeof name, "FILE%04d.CHK", n);
  return name;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const Lines kChkdskLines = {
    " VORNHELM has detected a CHKDSK file with data that could match this file.",
    " If you have run CHKDSK which recovered some lost clusters, and adjusted",
    "   the file size, the recommended repair is: External repair.",
    " If you have not run CHKDSK recently DO NOT RUN the recommended repair.",
    "   Either run record repair or reset the record count in the header.",
};

class ChkdskOracle : public ::testing::TestWithParam<Layout> {};

TEST_P(ChkdskOracle, SalvagedChainsAreFoundUpToTheFirstMissingNumber) {
  const Layout& layout = GetParam();
  TempDir dir;
  const std::string clean = dir.File("clean.img");
  MakeFatWithTool(clean, layout.fatBits, layout.kilobytes, layout.options);
  const std::vector<uint8_t> table = Table(layout);
  FatImage probe(FatImage::Load(clean));
  const uint32_t k = probe.ClusterBytes();
  const std::vector<uint8_t> junk1 = PatternBytes(2 * k, 11), junk2 = PatternBytes(2 * k + 7, 12);
  ToolPutFile(clean, "T.DBF", table);
  ToolPutFile(clean, "JUNK1.BIN", junk1);
  ToolPutFile(clean, "JUNK2.BIN", junk2);
  const std::vector<uint8_t> bytes = FatImage::Load(clean);

  const uint32_t h = table[8] | (table[9] << 8), r = table[10] | (table[11] << 8);
  const uint32_t cut = layout.keptClusters * k;
  ASSERT_LT(cut + k, table.size());
  ASSERT_NE((cut - h) % r, 0u) << "the cut must fall inside a record";
  const uint32_t firstBad = (cut - h) / r + 1;
  const std::vector<uint8_t> tail(table.begin() + cut, table.begin() + cut + k);

  for (const Salvage& s : kSalvages) {
    SCOPED_TRACE(s.what);
    FatImage image(bytes);
    const std::vector<uint32_t> chain = image.ChainOf(image.FirstCluster("T.DBF"));
    image.SetFat(chain[layout.keptClusters - 1], image.EndOfChain());
    if (s.tail < 0)
      for (size_t i = layout.keptClusters; i < chain.size(); ++i) image.SetFat(chain[i], 0);
    // A deleted entry leaves its chain lost.
    if (s.junk1 >= 0) image.Bytes()[image.EntryOffset("JUNK1.BIN")] = 0xE5;
    if (s.junk2 >= 0) image.Bytes()[image.EntryOffset("JUNK2.BIN")] = 0xE5;
    const std::string path = dir.File("damaged.img");
    image.Save(path);

    std::string output;
    EXPECT_EQ(RunTool("fsck.fat -a -f " + Quote(path), &output), 1) << output;
    // Name each salvaged file by what it holds.
    std::map<int, std::string> renames;
    for (int n = 0; n < 10000; ++n) {
      char rec[24];
      std::snprintf(rec, sizeof rec, "FSCK%04d.REC", n);
      if (FatImage(FatImage::Load(path)).EntryOffset(rec) == 0) break;
      const std::vector<uint8_t> held = ToolGetFile(path, rec);
      int number = -1;
      if (StartsWith(held, tail)) number = s.tail;
      if (StartsWith(held, junk1)) number = s.junk1;
      if (StartsWith(held, junk2)) number = s.junk2;
      ASSERT_GE(number, 0) << rec << " holds no chain this case lost";
      renames[number] = rec;
    }
    ASSERT_EQ(renames.size(), size_t{s.tail >= 0} + (s.junk1 >= 0) + (s.junk2 >= 0));
    for (const auto& [number, rec] : renames)
      if (!s.fsckNames) Tool("mren -i " + Quote(path) + " ::/" + rec + " ::/" + ChkName(number));
    ASSERT_EQ(FsckCheck(path).exitCode, 0) << "the salvaged volume must be clean";

    FatProgram f(path);
    Program& p = f.p;
    ASSERT_EQ(p.shell.clusterSize, k);
    ASSERT_EQ(CheckDisk(p), 0);
    ASSERT_TRUE(p.State(DiskClean)) << (p.disk.reportLines.empty() ? "" : p.disk.reportLines[0]);
    p.SetState(DiskChecked);
    p.memo.buffer.assign(kMemoBufferSize, 0);
    p.view.dataBuffer.assign(kDataBufferSize, 0);
    p.shell.inputFileName = "T.DBF";
    ASSERT_EQ(OpenDataFile(p), 0);
    ASSERT_EQ(p.file.fileSize, cut);  // fsck.fat cut the size to the chain

    EXPECT_EQ(FindFirstBadRecord(p, f.viewer), firstBad);
    EXPECT_EQ(FindChkdskMatch(p, f.viewer), s.match ? 1 : 0);
    if (s.match) {
      EXPECT_EQ(p.view.position, cut) << "the join must be where the chain was cut";
    }

    f.ui.keys = {s.match ? kKeyEscape : kKeyEnter};
    RunDiagnosis(p, f.shell);
    const Lines& report = f.ui.lastWindow;
    SCOPED_TRACE(::testing::PrintToString(report));
    EXPECT_TRUE(Contains(report, " Data area in file smaller than expected, or record count indicated by header"));
    EXPECT_TRUE(Contains(report, " " + std::to_string(firstBad - 1) + " records match header pattern out of expected " +
                                     std::to_string(layout.rows)));
    const auto chkdsk = std::search(report.begin(), report.end(), kChkdskLines.begin(), kChkdskLines.end());
    if (s.match) {
      EXPECT_NE(chkdsk, report.end());
      EXPECT_EQ(p.RepairCode, kRepairExternal);
      EXPECT_FALSE(Contains(report, " Recommended repair:  Reset record count."));
      continue;
    }
    EXPECT_EQ(chkdsk, report.end());
    EXPECT_TRUE(Contains(report, " Recommended repair:  Reset record count."));
    EXPECT_EQ(p.RepairCode, kRepairRecordCount);
    // Enter ran the reset; the header reaches the volume when the table closes.
    const uint32_t fits = (cut - h) / r;
    EXPECT_EQ(f.ui.Dialogs().back(), "box: Record count set to " + std::to_string(fits) + ".");
    CloseDataFile(p);
    const std::vector<uint8_t> saved = ToolGetFile(path, "T.DBF");
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(saved[4] | (saved[5] << 8) | (saved[6] << 16) | (uint32_t{saved[7]} << 24), fits);
    EXPECT_EQ(FsckCheck(path).exitCode, 0);
  }
}

std::string LayoutName(const ::testing::TestParamInfo<Layout>& layout) {
  return std::string(layout.param.fatBits == 16 ? "Fat16" : "Fat12") + (layout.param.wide ? "WideRecords" : "") +
         std::to_string(layout.index);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChkdskOracle, ::testing::ValuesIn(kLayouts), LayoutName);

}  // namespace
}  // namespace vornhelm
