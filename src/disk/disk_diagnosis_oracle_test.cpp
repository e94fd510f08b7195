// The disk diagnosis against fsck.fat on images made by mkfs.fat and mtools
// and damaged byte by byte. fsck.fat is held to its exit code, the files it
// names and the lost chains it salvages, never to its wording.
#include <gtest/gtest.h>

#include <algorithm>

#include "disk/disk_diagnosis.h"
#include "testing/fat_image_builder.h"
#include "testing/fat_program.h"

namespace vornhelm {
namespace {

using namespace testing_fat;

struct Volume {
  int fatBits;
  uint32_t kilobytes;
  const char* options;
  bool extended;
};

// What a check found, in a form both tools can be compared by.
struct Found {
  std::vector<std::string> crossLinked;  // paths of the cross-link items, in order
  std::vector<std::string> sizeErrors;
  std::vector<uint32_t> lostChains;      // clusters per lost group
};

Found Findings(const Program& p) {
  Found found;
  for (const DiskFindingItem& item : p.disk.findings) {
    if (item.record->kind == kFindingCrossLink) found.crossLinked.push_back(item.text);
    if (item.record->kind == kFindingSizeError) found.sizeErrors.push_back(item.text);
    if (item.record->kind == kFindingLostChain) found.lostChains.push_back(item.record->cluster);
  }
  return found;
}

struct Case {
  const char* what;
  void (*damage)(FatImage&);
  Found ours;
  std::vector<std::string> fsckNames;  // files fsck.fat must name
  std::vector<uint32_t> fsckChains;    // chains it salvages, as cluster counts
};

uint32_t Last(const FatImage& i, const char* path) { return i.ChainOf(i.FirstCluster(path)).back(); }
uint32_t High(const FatImage& i) { return i.HighestCluster() - 20; }

const Case kCases[] = {
    {"undamaged", [](FatImage&) {}, {}, {}, {}},
    {"lost chains",
     [](FatImage& i) {
       i.SetFat(High(i), High(i) + 1);
       i.SetFat(High(i) + 1, High(i) + 2);
       i.SetFat(High(i) + 2, i.EndOfChain());
       i.SetFat(High(i) + 6, i.EndOfChain());  // a lone end-of-chain cluster
       i.SetFat(High(i) + 9, i.BadCluster());  // bad clusters are not lost
     },
     {{}, {}, {3, 1}}, {}, {3, 1}},
    {"cross-link on the last cluster",
     [](FatImage& i) {
       const uint32_t two = i.FirstCluster("TWO.DAT");
       i.SetFat(i.ChainOf(two)[1], 0);
       i.SetFat(two, Last(i, "ONE.DAT"));
     },
     {{"A:\\TWO.DAT", "A:\\ONE.DAT"}, {}, {}}, {"ONE.DAT", "TWO.DAT"}, {}},
    {"cross-link on the first cluster",
     [](FatImage& i) { i.SetFirstCluster("TWO.DAT", i.FirstCluster("ONE.DAT")); },
     {{"A:\\TWO.DAT", "A:\\ONE.DAT"}, {}, {2}}, {"ONE.DAT", "TWO.DAT"}, {2}},
    {"size disagrees with the chain", [](FatImage& i) { i.SetFileSize("SUB\\THREE.DBF", 10); },
     {{}, {"A:\\SUB\\THREE.DBF"}, {}}, {"THREE.DBF"}, {}},
    {"chain loops back on itself",
     [](FatImage& i) { i.SetFat(Last(i, "ONE.DAT"), i.FirstCluster("ONE.DAT")); },
     {{"A:\\ONE.DAT", "A:\\ONE.DAT"}, {}, {}}, {"ONE.DAT"}, {}},
    // fsck.fat sees a file too long for its size; we see the second file's
    // first cluster reached twice.
    {"chain runs past its size into another file",
     [](FatImage& i) { i.SetFat(Last(i, "ONE.DAT"), i.FirstCluster("TWO.DAT")); },
     {{"A:\\TWO.DAT", "A:\\ONE.DAT"}, {"A:\\ONE.DAT"}, {}}, {"ONE.DAT"}, {}},
};

class DiskOracle : public ::testing::TestWithParam<Volume> {};

TEST_P(DiskOracle, AgreesWithFsckOnEachDamage) {
  TempDir dir;
  const std::string clean = dir.File("clean.img");
  MakeFatWithTool(clean, GetParam().fatBits, GetParam().kilobytes, GetParam().options);
  ToolPutFile(clean, "ONE.DAT", PatternBytes(6 * 2048 + 100, 1));
  ToolPutFile(clean, "TWO.DAT", PatternBytes(2 * 2048, 2));
  ToolMakeDirectory(clean, "SUB");
  ToolPutFile(clean, "SUB/THREE.DBF", PatternBytes(5000, 3));
  ToolPutFile(clean, "SUB/Long Mixed Name.txt", PatternBytes(700, 4));  // long-name entries
  const std::vector<uint8_t> bytes = FatImage::Load(clean);

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FatImage image(bytes);
    ASSERT_EQ(image.ChainOf(image.FirstCluster("TWO.DAT")).size(), 2u);  // every volume here
    c.damage(image);
    const std::string damaged = dir.File("damaged.img");
    image.Save(damaged);

    FatProgram f(damaged);
    ASSERT_EQ(CheckDisk(f.p), 0);
    EXPECT_EQ((f.p.disk.modeFlags & ExtendedAccess) != 0, GetParam().extended);
    const Found ours = Findings(f.p);
    EXPECT_EQ(ours.crossLinked, c.ours.crossLinked);
    EXPECT_EQ(ours.sizeErrors, c.ours.sizeErrors);
    EXPECT_EQ(ours.lostChains, c.ours.lostChains);
    const bool damage = !f.p.disk.reportLines.empty();

    const FsckReport fsck = FsckCheck(damaged);
    EXPECT_EQ(fsck.exitCode, damage ? 1 : 0) << fsck.output;
    for (const std::string& name : c.fsckNames)
      EXPECT_NE(fsck.output.find(name), std::string::npos) << name << "\n" << fsck.output;
    if (!c.fsckChains.empty()) {
      std::vector<uint32_t> chains = FsckSalvagedChains(damaged, dir.path());
      std::vector<uint32_t> expected = c.fsckChains;
      std::sort(chains.begin(), chains.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(chains, expected);
    }
  }
}

// 2 KB clusters everywhere, so that the file sizes above give the same chains.
INSTANTIATE_TEST_SUITE_P(Volumes, DiskOracle,
                         ::testing::Values(Volume{12, 1440, "-f 2 -r 224 -S 512 -s 4", false},
                                           Volume{16, 16384, "-s 4", false},
                                           Volume{16, 102400, "-s 4", true}),
                         [](const auto& volume) {
                           return "Fat" + std::to_string(volume.param.fatBits) + "_" +
                                  std::to_string(volume.param.kilobytes) + "K";
                         });

// fsck.fat 4.2 stops on a chain that reaches a bad cluster; the diagnosis
// sees a chain that ends there: a size error, the rest of the file lost.
TEST(DiskOracleAlone, ChainIntoABadCluster) {
  TempDir dir;
  const std::string path = dir.File("bad.img");
  MakeFatWithTool(path, 12, 1440, "-f 2 -r 224 -S 512 -s 1");
  ToolPutFile(path, "ONE.DAT", PatternBytes(3000, 1));  // six clusters
  FatImage image(FatImage::Load(path));
  const std::vector<uint32_t> chain = image.ChainOf(image.FirstCluster("ONE.DAT"));
  image.SetFat(chain[0], image.BadCluster());
  image.Save(path);
  FatProgram f(path);
  ASSERT_EQ(CheckDisk(f.p), 0);
  const Found ours = Findings(f.p);
  EXPECT_EQ(ours.sizeErrors, std::vector<std::string>{"A:\\ONE.DAT"});
  EXPECT_EQ(ours.lostChains, std::vector<uint32_t>{5});
  EXPECT_EQ(f.p.RepairCode, kRepairExternal);
}

}  // namespace
}  // namespace vornhelm
