// The --drive option: what it maps, how, and what it says when it cannot.
#include "dos/drive_mapping.h"

#include <gtest/gtest.h>

#include "testing/fat_image_builder.h"

namespace vornhelm {
namespace {

using testing_fat::FatImage;
using testing_fat::Geometry;
using testing_fat::TempDir;

// The reason comes back alone: the caller names the argument, once.
TEST(DriveOption, ReasonsDoNotRepeatTheArgument) {
  TempDir dir;
  FatImage fat32(Geometry::Floppy144());
  fat32.Bytes()[0x16] = fat32.Bytes()[0x17] = 0;  // the FAT size of a FAT32 boot sector
  fat32.Save(dir.File("big.img"));
  FatImage cut(Geometry::Floppy144());
  std::vector<uint8_t>& bytes = cut.Bytes();
  bytes.resize(512 * 12);  // boot sector and the first FAT only: no root directory
  cut.Save(dir.File("cut.img"));
  struct Case {
    std::string spec, reason;
  } cases[] = {
      {"Q:/nonexist", "No such file or directory"},
      {"Q:" + dir.File("big.img"), "FAT32 volumes are not supported (FAT12 and FAT16 only)"},
      {"Q:" + dir.File("cut.img"),
       "the volume cannot be read: the image ends inside its FATs or root directory"},
      {"QQ", "expected X:PATH (a drive letter, a colon and a host path)"},
  };
  for (const Case& c : cases) {
    DriveTable table;
    std::string error;
    EXPECT_NE(MapDriveOption(table, c.spec, error, false), kDosOk) << c.spec;
    EXPECT_EQ(error, c.reason) << c.spec;
  }
}

// A run that cannot write (check mode) maps an image read-only: sector
// writes fail and the image stays as it was; the interactive run writes.
TEST(DriveOption, ReadOnlyImagesRefuseWrites) {
  for (const bool readOnly : {true, false}) {
    TempDir dir;
    FatImage image(Geometry::Floppy144());
    image.Save(dir.File("a.img"));
    DriveTable table;
    std::string error;
    ASSERT_EQ(MapDriveOption(table, "A:" + dir.File("a.img"), error, readOnly), kDosOk) << error;
    std::vector<uint8_t> sector(512, 0xE5);
    EXPECT_EQ(table.AbsoluteWrite('A', 40, 1, sector, false) == kDosOk, !readOnly);
    const std::vector<uint8_t> after = FatImage::Load(dir.File("a.img"));
    EXPECT_EQ(after == image.Bytes(), readOnly);
  }
}

}  // namespace
}  // namespace vornhelm
