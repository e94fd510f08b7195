// A table whose cluster chain is broken, on volumes made by mkfs.fat and
// mtools, judged against fsck.fat and mcopy: the program reads what mcopy
// reads, the full-screen diagnosis names the disk fault (not a record
// repair), check mode judges the header it can read, and where the rest
// of the chain is still on the disk, external repair links it back until
// fsck.fat finds the volume clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/check_mode.h"
#include "app/switches.h"
#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "disk/disk_repairs.h"
#include "screens/recommended_repair.h"
#include "testing/fat_image_builder.h"
#include "testing/fat_program.h"
#include "testing/table_builder.h"
#include "testing/table_volume.h"

namespace vornhelm {
namespace {

using namespace testing_fat;
using Lines = std::vector<std::string>;

using Volume = ToolVolume;

const Volume kVolumes[] = {
    {12, 1440, "-f 2 -r 224 -S 512 -s 1"},
    {16, 16384, "-s 4"},
};

enum class Break { kCutTailFreed, kPastLastCluster, kReservedValue };

struct Case {
  const char* what;
  Break kind;
  const char* fsckSays;  // in fsck.fat -n's output
  bool tailOnDisk;       // the rest of the chain is still there to link back
};

const Case kCases[] = {
    {"chain cut, its tail freed", Break::kCutTailFreed, "cluster chain length is", false},
    {"link past the last cluster", Break::kPastLastCluster, "out of range", true},
    {"link to a reserved value", Break::kReservedValue, "out of range", true},
};

constexpr size_t kKeptClusters = 3;

std::vector<uint8_t> Table() {
  TableBuilder t;
  t.Field("NAME", 'C', 30).Field("QTY", 'N', 19);
  for (int i = 0; i < 300; ++i) t.Row({"name " + std::to_string(i), std::to_string(i * 7)});
  return t.Build();
}

void Damage(FatImage& image, Break kind) {
  const std::vector<uint32_t> chain = image.ChainOf(image.FirstCluster("T.DBF"));
  const uint32_t last = chain[kKeptClusters - 1];
  switch (kind) {
    case Break::kCutTailFreed:
      image.SetFat(last, image.EndOfChain());
      for (size_t i = kKeptClusters; i < chain.size(); ++i) image.SetFat(chain[i], 0);
      break;
    case Break::kPastLastCluster: image.SetFat(last, image.HighestCluster() + 5); break;
    case Break::kReservedValue: image.SetFat(last, image.FatBits() == 16 ? 0xFFF2 : 0xFF2); break;
  }
}

// What mcopy reads of a file; it says "Bad FAT entry" and fails, but only
// after copying the bytes before the bad link.
std::vector<uint8_t> McopyReads(const std::string& image, const std::string& dir) {
  const std::string out = dir + "/mcopy.out";
  std::remove(out.c_str());
  RunTool("mcopy -o -i " + Quote(image) + " ::/T.DBF " + Quote(out));
  return FatImage::Load(out);
}

bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class BrokenChainOracle : public ::testing::TestWithParam<Volume> {};

TEST_P(BrokenChainOracle, IsADiskFaultThatExternalRepairMends) {
  const Volume& v = GetParam();
  TempDir dir;
  const std::string clean = dir.File("clean.img");
  MakeFatWithTool(clean, v.fatBits, v.kilobytes, v.options);
  ToolPutFile(clean, "FIRST.TXT", PatternBytes(3000, 1));
  const std::vector<uint8_t> table = Table();
  ToolPutFile(clean, "T.DBF", table);
  const std::vector<uint8_t> cleanBytes = FatImage::Load(clean);

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FatImage image(cleanBytes);
    Damage(image, c.kind);
    const std::string path = dir.File("damaged.img");
    image.Save(path);
    const FsckReport fsck = FsckCheck(path);
    ASSERT_NE(fsck.exitCode, 0);
    EXPECT_NE(fsck.output.find(c.fsckSays), std::string::npos) << fsck.output;

    // The file services read what mcopy reads: the clusters before the break.
    const std::vector<uint8_t> readable = McopyReads(path, dir.path());
    ASSERT_EQ(readable.size(), kKeptClusters * image.ClusterBytes());
    {
      FatProgram f(path);
      EXPECT_EQ(FileThroughDos(f.p, "A:\\T.DBF"), readable);
    }

    // Check mode judges the header it can read and counts every record.
    {
      FatProgram f(path);
      std::string json;
      CheckModeExtras extras;
      extras.json = true;
      const std::vector<std::string> arguments = {"-d", "A:\\T.DBF"};
      size_t first = 0;
      f.p.OptionFlags = ReadSwitches(f.p.dos, arguments, first);
      CheckMode(f.p, arguments, extras);
      const nlohmann::json verdict = nlohmann::json::parse(f.console);
      EXPECT_EQ(verdict["record_count"], 300) << f.console;
      EXPECT_EQ(f.console.find("BadHeaderSize"), std::string::npos) << f.console;
      EXPECT_EQ(verdict["verdict"], "damaged") << f.console;
    }

    // The full-screen diagnosis, after the disk diagnosis, names the FAT.
    {
      FatProgram f(path);
      OpenAfterDiskCheck(f.p, "T.DBF");
      EXPECT_TRUE(f.p.Damage(DiskSizeError));
      f.ui.keys = {kKeyEscape};
      RunDiagnosis(f.p, f.shell);
      const Lines& report = f.ui.lastWindow;
      SCOPED_TRACE(::testing::PrintToString(report));
      EXPECT_TRUE(f.p.Damage(DataAreaShort));
      EXPECT_TRUE(Contains(report, " Data area in file smaller than expected, or record count indicated by header"));
      EXPECT_TRUE(Contains(report, " VORNHELM has detected corruption in the File Allocation Table on this disk."));
      EXPECT_FALSE(Contains(report, " Recommended repair:  Record repair."));
      EXPECT_EQ(f.p.RepairCode, kRepairExternal);
    }
    if (!c.tailOnDisk) continue;

    {
      FatProgram f(path);
      OpenAfterDiskCheck(f.p, "T.DBF");
      ASSERT_EQ(ExternalRepair(f.p, f.shell, f.viewer, kExternalFromMenu), 0);
    }
    const std::vector<uint8_t> back = ToolGetFile(path, "T.DBF");
    ASSERT_GE(back.size(), table.size());
    EXPECT_TRUE(std::equal(table.begin(), table.end(), back.begin())) << "the lost rest was not linked back";
    const FsckReport after = FsckCheck(path);
    EXPECT_EQ(after.exitCode, 0) << after.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, BrokenChainOracle, ::testing::ValuesIn(kVolumes),
                         [](const ::testing::TestParamInfo<Volume>& v) { return "Fat" + std::to_string(v.param.fatBits); });

}  // namespace
}  // namespace vornhelm
