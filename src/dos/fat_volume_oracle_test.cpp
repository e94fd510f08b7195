// Our FAT backend against mkfs.fat, mtools and fsck.fat: what mtools wrote
// we read; what we write mtools reads back and fsck.fat finds clean.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "dos/drive_mapping.h"
#include "dos/drive_table.h"
#include "testing/fat_image_builder.h"

namespace vornhelm {
namespace {

using namespace testing_fat;

// One volume to format: the FAT width, the size in kilobytes, and extra options that are passed
// through to MakeFatWithTool as they stand.
struct Volume {
  int fatBits;
  uint32_t kilobytes;
  const char* options;
};

class FatVolumeOracle : public ::testing::TestWithParam<Volume> {};

// mtools writes the starting files, including one whose name does not fit 8.3. Our drive must list
// and read them. Then it creates, grows, cuts and deletes files, and the image goes back to mtools
// and fsck.fat.
TEST_P(FatVolumeOracle, ToolFilesReadBackAndOurWritesCheckClean) {
  TempDir dir;
  const std::string image = dir.File("volume.img");
  MakeFatWithTool(image, GetParam().fatBits, GetParam().kilobytes, GetParam().options);
  ToolMakeDirectory(image, "Data");
  ToolPutFile(image, "Data/Mixed Case Name.dbf", PatternBytes(5000, 1));  // long name only
  ToolPutFile(image, "Data/SHORT.DBF", PatternBytes(7000, 2));
  ToolPutFile(image, "Cut.Me", PatternBytes(9000, 3));
  ToolPutFile(image, "GONE.TXT", PatternBytes(3000, 4));
  ToolPutFile(image, "Grow.Dbf", PatternBytes(1000, 5));

  DriveTable dos;
  std::string error;
  ASSERT_EQ(MapDriveOption(dos, "x:" + image, error), kDosOk) << error;
  ASSERT_EQ(dos.SetCurrentDrive('X'), kDosOk);

  FindState state;
  FoundFile found;
  std::vector<std::string> names;
  // FindFirst starts the search and FindNext continues it until a call returns anything other than
  // kDosOk. Only the names are collected, in the order the directory gives them.
  for (int r = dos.FindFirst("X:\\DATA\\*.*", state, found); r == kDosOk; r = dos.FindNext(state, found))
    names.push_back(found.name);
  // The long-only name shows up under the short alias that mtools stored next to it, so the
  // listing holds two 8.3 names.
  EXPECT_EQ(names, (std::vector<std::string>{"MIXEDC~1.DBF", "SHORT.DBF"}));

  auto readAll = [&](const std::string& path) {
    DosHandle h = 0;
    EXPECT_EQ(dos.Open(path, OpenMode::kRead, h), kDosOk) << path;
    std::vector<uint8_t> bytes(1 << 16);
    uint32_t got = 0;
    EXPECT_EQ(dos.Read(h, bytes, got), kDosOk);
    dos.Close(h);
    bytes.resize(got);
    return bytes;
  };
  EXPECT_EQ(readAll("X:\\DATA\\SHORT.DBF"), PatternBytes(7000, 2));
  EXPECT_EQ(readAll("X:\\DATA\\MIXEDC~1.DBF"), PatternBytes(5000, 1));

  // Create, grow, cut, delete.
  DosHandle h = 0;
  uint32_t put = 0, pos = 0;
  ASSERT_EQ(dos.Create("X:\\DATA\\NEW.DBF", h), kDosOk);
  const std::vector<uint8_t> created = PatternBytes(12345, 6);
  ASSERT_EQ(dos.Write(h, created, put), kDosOk);
  dos.Close(h);
  ASSERT_EQ(dos.Open("X:\\GROW.DBF", OpenMode::kReadWrite, h), kDosOk);
  std::vector<uint8_t> grown = PatternBytes(1000, 5);
  const std::vector<uint8_t> more = PatternBytes(20000, 7);
  // Seeking to the end before writing makes this write an append, so the file grows by 20000 bytes
  // past its first 1000.
  ASSERT_EQ(dos.Seek(h, 0, SeekFrom::kEnd, pos), kDosOk);
  ASSERT_EQ(dos.Write(h, more, put), kDosOk);
  grown.insert(grown.end(), more.begin(), more.end());
  dos.Close(h);
  ASSERT_EQ(dos.Open("X:\\CUT.ME", OpenMode::kReadWrite, h), kDosOk);
  ASSERT_EQ(dos.Seek(h, 2500, SeekFrom::kStart, pos), kDosOk);
  // A write of zero bytes at position 2500 cuts the file there. The expected 2500-byte prefix at
  // the end of the test relies on this.
  ASSERT_EQ(dos.Write(h, {}, put), kDosOk);
  dos.Close(h);
  ASSERT_EQ(dos.Delete("X:\\GONE.TXT"), kDosOk);
  // Creating under the long name fails with path-not-found, because created names must fit 8.3. No
  // long-name entry is written.
  ASSERT_EQ(dos.Create("X:\\DATA\\Mixed Case Name.dbf", h), kDosPathNotFound);  // not 8.3
  // The drive is reset before the outside tools open the same image file.
  dos.DiskReset();

  EXPECT_EQ(ToolGetFile(image, "Data/NEW.DBF"), created);
  EXPECT_EQ(ToolGetFile(image, "Grow.Dbf"), grown);
  std::vector<uint8_t> cut = PatternBytes(9000, 3);
  cut.resize(2500);
  EXPECT_EQ(ToolGetFile(image, "Cut.Me"), cut);
  // fsck.fat exits with 0 only when it finds nothing to report. Its output is printed on failure.
  const FsckReport fsck = FsckCheck(image);
  EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
}

// Directories we make: mdir lists them and what we put in them, mcopy
// reads the files back, and fsck.fat finds the volume clean, with a
// subdirectory grown past its first cluster among them.
TEST_P(FatVolumeOracle, OurDirectoriesListAndCheckClean) {
  TempDir dir;
  const std::string image = dir.File("volume.img");
  MakeFatWithTool(image, GetParam().fatBits, GetParam().kilobytes, GetParam().options);
  ToolMakeDirectory(image, "TOOLS");
  DriveTable dos;
  std::string error;
  ASSERT_EQ(MapDriveOption(dos, "x:" + image, error), kDosOk) << error;
  ASSERT_EQ(dos.MakeDirectory("X:\\FIXED"), kDosOk);
  ASSERT_EQ(dos.MakeDirectory("X:\\TOOLS\\INNER"), kDosOk);
  // Making the same directory a second time is refused with kDosFileExists.
  ASSERT_EQ(dos.MakeDirectory("X:\\FIXED"), kDosFileExists);
  // The 70 entries plus "." and ".." take 72 slots of 32 bytes, which is 2304 bytes, so FIXED must
  // grow past its first cluster.
  const int many = 70;  // more slots than one cluster of any of these volumes holds
  for (int i = 0; i < many; ++i) ASSERT_EQ(dos.MakeDirectory("X:\\FIXED\\D" + std::to_string(i)), kDosOk) << i;
  DosHandle h = 0;
  uint32_t put = 0;
  ASSERT_EQ(dos.Create("X:\\FIXED\\D69\\T.DBF", h), kDosOk);
  ASSERT_EQ(dos.Write(h, PatternBytes(6000, 8), put), kDosOk);
  dos.Close(h);
  dos.DiskReset();

  EXPECT_EQ(ToolGetFile(image, "FIXED/D69/T.DBF"), PatternBytes(6000, 8));
  std::string listing;
  // mdir lists recursively (-/), in bare form (-b), from the image (-i). The lines are collected
  // into a set, so the order of the listing does not matter.
  ASSERT_EQ(RunTool("mdir -/ -b -i " + Quote(image) + " ::/", &listing), 0) << listing;
  std::set<std::string> expected{"::/FIXED/", "::/FIXED/D69/T.DBF", "::/TOOLS/", "::/TOOLS/INNER/"};
  for (int i = 0; i < many; ++i) expected.insert("::/FIXED/D" + std::to_string(i) + "/");
  std::set<std::string> listed;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) listed.insert(line);
  EXPECT_EQ(listed, expected) << listing;
  const FsckReport fsck = FsckCheck(image);
  EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
}

INSTANTIATE_TEST_SUITE_P(Volumes, FatVolumeOracle,
                         ::testing::Values(Volume{12, 1440, "-f 2 -r 224 -S 512 -s 1"},
                                           Volume{16, 16384, ""}, Volume{16, 102400, ""}),
                         [](const auto& volume) {
                           // Names the instances after width and size, for example Fat12_1440K.
                           return "Fat" + std::to_string(volume.param.fatBits) + "_" +
                                  std::to_string(volume.param.kilobytes) + "K";
                         });

// A host directory maps as a remote drive. A spec without the colon, a missing image file, and a
// FAT32 image are each refused, and the FAT32 refusal names FAT32 in `error`.
TEST(DriveMapping, DirectoriesImagesAndRefusals) {
  TempDir dir;
  DriveTable dos;
  std::string error;
  EXPECT_EQ(MapDriveOption(dos, "D:" + dir.path(), error), kDosOk);
  EXPECT_TRUE(dos.IsRemote('D'));
  EXPECT_NE(MapDriveOption(dos, "D" + dir.path(), error), kDosOk);
  EXPECT_NE(MapDriveOption(dos, "E:" + dir.File("missing.img"), error), kDosOk);
  const std::string fat32 = dir.File("fat32.img");
  MakeFatWithTool(fat32, 32, 40000);
  EXPECT_NE(MapDriveOption(dos, "F:" + fat32, error), kDosOk);
  EXPECT_NE(error.find("FAT32"), std::string::npos) << error;
}

}  // namespace
}  // namespace vornhelm
