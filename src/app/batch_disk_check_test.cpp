// --repair on a FAT drive: the disk below a table is diagnosed first, and a
// table whose own chain is damaged is left for the disk repairs.
#include "app/batch_disk_check.h"

#include <gtest/gtest.h>

#include "app/batch_repair.h"
#include "dos/memory_drive.h"
#include "testing/fat_image_builder.h"
#include "testing/fat_program.h"
#include "testing/table_builder.h"
#include "testing/table_volume.h"

namespace vornhelm {
namespace {

using namespace testing_fat;

std::vector<uint8_t> Table(int rows) {
  TableBuilder t;
  t.Field("NAME", 'C', 40).Field("QTY", 'N', 9);
  for (int i = 0; i < rows; ++i) t.Row({"item " + std::to_string(i), std::to_string(i * 3)});
  return t.Build();
}

TEST(BatchDiskCheck, ChainDamageLeavesTheTableForTheDiskRepairs) {
  struct Case {
    const char* what;
    void (*damage)(FatImage& image);
    int code;
    const char* result;  // the line T.DBF's run ends with
  } cases[] = {
      {"chain cut, tail lost", [](FatImage& i) { CutChainAfter(i, "T.DBF", 1); }, 1,
       " Result: left alone; run External repair in the full-screen program (the disk diagnosis found its cluster "
       "chain does not match its size)."},
      {"chain runs into another file's cluster",
       [](FatImage& i) { i.SetFat(i.ChainOf(i.FirstCluster("T.DBF"))[0], i.ChainOf(i.FirstCluster("U.DBF"))[1]); },
       1,
       " Result: left alone; run Un-cross-link in the full-screen program (the disk diagnosis found its cluster "
       "chain cross-linked with another file)."},
      // Another file's damage is no reason to leave this table alone: its
      // count, one too large, is reset.
      {"another file's chain cut, count too large",
       [](FatImage& i) {
         CutChainAfter(i, "U.DBF", 0);
         i.Bytes()[i.ClusterOffset(i.FirstCluster("T.DBF")) + 4] += 1;
       },
       0, " Result: repaired; repaired in place."},
  };
  for (const Case& c : cases) {
    FatImage image(Geometry::Floppy144());
    image.AddFile("T.DBF", Table(60));  // 3,000 bytes: six clusters
    image.AddFile("U.DBF", Table(30));
    c.damage(image);
    const std::vector<uint8_t> before = image.Bytes();
    FatProgram f(image.Bytes());
    // In-place repairs keep their undo file off the volume, on the host's C:.
    f.dos.Map('C', std::make_unique<MemoryDrive>());
    RepairOptions options;
    options.inPlace = true;
    const int code = BatchRepair(f.p, {"A:\\T.DBF"}, options);
    EXPECT_EQ(code, c.code) << c.what << "\n" << f.console;
    EXPECT_NE(f.console.find(std::string(c.result) + "\n\n 1 table(s): "), std::string::npos) << c.what << "\n"
                                                                                                << f.console;
    if (c.code == 1) EXPECT_EQ(VolumeBytes(f.p), before) << c.what << ": the volume was written";
  }
}

TEST(BatchDiskCheck, HostFoldersAndSoundChainsAreNotFindings) {
  FatImage image(Geometry::Floppy144());
  image.AddFile("T.DBF", Table(60));
  image.AddFile("U.DBF", Table(30));
  CutChainAfter(image, "U.DBF", 0);
  FatProgram f(image.Bytes());
  FatDriveChecks checks(f.dos, 0);
  EXPECT_TRUE(checks.Check("A:\\", "T.DBF").repair.empty());
  EXPECT_EQ(checks.Check("A:", "u.dbf").repair, "External repair");  // any spelling of the path
  EXPECT_TRUE(checks.Check("Z:\\", "T.DBF").repair.empty());         // no such drive: nothing to check
}

}  // namespace
}  // namespace vornhelm
