/*
 * Unit tests of the FAT backend over images built in memory by FatImage. Each test builds an
 * image, mounts it through MountFatVolume as drive A of a DriveTable using the Mounted helper, and
 * drives it with DOS calls. It then checks the raw bytes the backend left behind: FAT chains,
 * equal FAT copies, directory entries and dot entries. The tests cover listing, growing and
 * cutting, create and delete, 8.3 rules, directory growth, the file and sector services sharing
 * bytes, damaged and short chains, mount refusals, a full disk, and MakeDirectory with its
 * refusals.
 */
#include "dos/fat_volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "dos/drive_table.h"
#include "testing/fat_image_builder.h"

namespace vornhelm {
namespace {

using testing_fat::FatImage;
using testing_fat::Geometry;
using testing_fat::PatternBytes;

// A drive table with A: over an image in memory; the device stays reachable
// so that tests can look at the bytes the backend wrote.
struct Mounted {
  // The raw device pointer is taken before ownership moves into MountFatVolume. It stays usable as
  // long as the drive table holds the volume.
  explicit Mounted(std::vector<uint8_t> bytes) {
    auto device = std::make_unique<MemoryDevice>(std::move(bytes));
    memory = device.get();
    std::unique_ptr<Drive> volume;
    std::string error;
    EXPECT_EQ(MountFatVolume(std::move(device), volume, error), kDosOk) << error;
    dos.Map('A', std::move(volume));
    dos.SetCurrentDrive('A');
  }
  // Copies the device's current bytes into a FatImage, so the test can inspect chains and entries
  // as they stand now.
  FatImage Image() const { return FatImage(memory->Bytes()); }
  std::vector<uint8_t> ReadAll(const std::string& path) {
    DosHandle h = 0;
    EXPECT_EQ(dos.Open(path, OpenMode::kRead, h), kDosOk) << path;
    // The 1 MiB buffer lets one Read take a whole test file. The result is then shrunk to the
    // count actually read.
    std::vector<uint8_t> bytes(1 << 20);
    uint32_t got = 0;
    EXPECT_EQ(dos.Read(h, bytes, got), kDosOk);
    bytes.resize(got);
    dos.Close(h);
    return bytes;
  }
  // Seeks to an absolute offset and asserts that every byte was written. For that reason the
  // full-disk test calls Write directly instead.
  void WriteAt(DosHandle h, uint32_t at, const std::vector<uint8_t>& bytes) {
    uint32_t pos = 0, put = 0;
    ASSERT_EQ(dos.Seek(h, at, SeekFrom::kStart, pos), kDosOk);
    ASSERT_EQ(dos.Write(h, bytes, put), kDosOk);
    ASSERT_EQ(put, bytes.size());
  }
  DriveTable dos;
  MemoryDevice* memory = nullptr;
};

// Every FAT copy holds the same bytes.
void ExpectCopiesEqual(const FatImage& image) {
  // Compares copy 0 with copy 1 for every cluster number from 0 up to the highest. This covers two
  // FAT copies.
  for (uint32_t c = 0; c <= image.HighestCluster(); ++c) ASSERT_EQ(image.Fat(c, 0), image.Fat(c, 1)) << c;
}

TEST(FatVolume, ListsShortEntriesInDirectoryOrderAndPassesOverTheRest) {
  FatImage image(Geometry::Floppy144());
  // An entry with attribute 0x08, which is a volume label, must not be listed.
  image.AddEntry("VOLUME", 0x08, 0, 0);
  image.AddFile("FIRST.DBF", PatternBytes(700, 1));
  // A long-name slot and a deleted entry in front of the next file.
  image.AddEntry("LFNPART", 0x0F, 0, 0);
  // GONE.TXT is added normally and then marked deleted by writing 0xE5 into the first byte of its
  // name.
  image.AddFile("GONE.TXT", {1, 2, 3});
  image.Bytes()[image.EntryOffset("GONE.TXT")] = 0xE5;
  image.AddDirectory("SUB");
  image.AddFile("SUB\\INNER", PatternBytes(10, 2));
  Mounted m(image.Bytes());

  std::vector<FoundFile> root;
  ASSERT_EQ(m.dos.DriveFor('A')->List({}, root), kDosOk);
  // Only two entries remain: the label, the long-name slot with attribute 0x0F, and the deleted
  // entry are all passed over.
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[0].name, "FIRST.DBF");
  EXPECT_EQ(root[0].size, 700u);
  EXPECT_EQ(root[1].name, "SUB");
  EXPECT_EQ(root[1].attributes & kAttrDirectory, kAttrDirectory);
  std::vector<FoundFile> sub;
  ASSERT_EQ(m.dos.DriveFor('A')->List({"SUB"}, sub), kDosOk);
  ASSERT_EQ(sub.size(), 1u);  // "." and ".." are not listed
  EXPECT_EQ(sub[0].name, "INNER");
  // A lower-case path finds the upper-case entry, so name lookup ignores case.
  EXPECT_EQ(m.ReadAll("a:\\sub\\inner"), PatternBytes(10, 2));
  EXPECT_EQ(m.ReadAll("FIRST.DBF"), PatternBytes(700, 1));
}

TEST(FatVolume, WritesGrowCutAndKeepEveryFatCopyEqual) {
  // Runs once on the floppy geometry and once on a volume of 4999 clusters, which is more than
  // FAT12 can address.
  for (const Geometry& g : {Geometry::Floppy144(), Geometry::WithHighestCluster(5000)}) {
    SCOPED_TRACE(g.totalSectors);
    FatImage image(g);
    image.AddDirectory("DATA");
    Mounted m(image.Bytes());
    DiskFree before;
    ASSERT_EQ(m.dos.FreeSpace('A', before), kDosOk);

    DosHandle h = 0;
    ASSERT_EQ(m.dos.Create("A:\\DATA\\new.dbf", h), kDosOk);
    const std::vector<uint8_t> first = PatternBytes(1300, 3);
    m.WriteAt(h, 0, first);
    // Past the end: the gap reads as zeros.
    const std::vector<uint8_t> tail = PatternBytes(100, 4);
    // The write at 2000 comes after 1300 bytes, so bytes 1300 to 1999 are a gap the backend must
    // fill with zeros.
    m.WriteAt(h, 2000, tail);
    ASSERT_EQ(m.dos.Close(h), kDosOk);

    std::vector<uint8_t> expected = first;
    expected.resize(2000, 0);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(m.ReadAll("DATA\\NEW.DBF"), expected);
    DiskFree grown;
    ASSERT_EQ(m.dos.FreeSpace('A', grown), kDosOk);
    // The count does not move for DATA, whose cluster existed before `before` was taken and has
    // room for the new entry.
    EXPECT_EQ(before.freeClusters - grown.freeClusters, 5u);  // 2100 bytes in 512-byte clusters

    // Cut to 600 bytes: two clusters stay, the rest is free again.
    ASSERT_EQ(m.dos.Open("DATA\\NEW.DBF", OpenMode::kReadWrite, h), kDosOk);
    uint32_t pos = 0, put = 0;
    ASSERT_EQ(m.dos.Seek(h, 600, SeekFrom::kStart, pos), kDosOk);
    // A zero-length write at 600 cuts the file there. 600 bytes need 2 clusters of 512, so 3 of
    // the 5 clusters are freed.
    ASSERT_EQ(m.dos.Write(h, {}, put), kDosOk);
    ASSERT_EQ(m.dos.Close(h), kDosOk);
    expected.resize(600);
    EXPECT_EQ(m.ReadAll("DATA\\NEW.DBF"), expected);
    DiskFree cut;
    ASSERT_EQ(m.dos.FreeSpace('A', cut), kDosOk);
    EXPECT_EQ(before.freeClusters - cut.freeClusters, 2u);

    const FatImage after = m.Image();
    ExpectCopiesEqual(after);
    const uint32_t firstCluster = after.FirstCluster("DATA\\NEW.DBF");
    EXPECT_EQ(after.ChainOf(firstCluster).size(), 2u);
    // The last cluster kept must now carry the end-of-chain mark, in place of its old link to the
    // freed part.
    EXPECT_EQ(after.Fat(after.ChainOf(firstCluster).back()), after.EndOfChain());
    EXPECT_EQ(after.FileSize("DATA\\NEW.DBF"), 600u);
  }
}

TEST(FatVolume, CreateEmptiesAnExistingFileAndDeleteFreesItsChain) {
  FatImage image(Geometry::Floppy144());
  image.AddFile("OLD.DBF", PatternBytes(3000, 5));
  image.AddEntry("LONGPART", 0x0F, 0, 0);  // a long name in front of KEEP.DBF
  const uint32_t keep = image.AddFile("KEEP.DBF", PatternBytes(600, 6));
  Mounted m(image.Bytes());
  DosHandle h = 0;
  // Create on an existing name empties that file instead of failing.
  ASSERT_EQ(m.dos.Create("OLD.DBF", h), kDosOk);
  m.dos.Close(h);
  EXPECT_TRUE(m.ReadAll("OLD.DBF").empty());
  ASSERT_EQ(m.dos.Delete("KEEP.DBF"), kDosOk);
  const FatImage after = m.Image();
  // The test expects KEEP.DBF's 600 bytes in two clusters, `keep` and the one after it, and
  // expects both to be free again.
  EXPECT_EQ(after.Fat(keep), 0u);
  EXPECT_EQ(after.Fat(keep + 1), 0u);
  EXPECT_EQ(after.EntryOffset("KEEP.DBF"), 0u);
  // Its long-name slot went with it.
  const uint64_t root = uint64_t{after.RootSector()} * 512;
  EXPECT_EQ(m.memory->Bytes()[root + 32], 0xE5);
  DiskFree free;
  ASSERT_EQ(m.dos.FreeSpace('A', free), kDosOk);
  // With OLD.DBF emptied and KEEP.DBF deleted, no cluster is in use any more.
  EXPECT_EQ(free.freeClusters, free.totalClusters);
}

TEST(FatVolume, CreatedNamesMustFitEightDotThree) {
  struct Case {
    const char* name;
    int result;
    const char* stored;
  } cases[] = {
      {"lower.dbf", kDosOk, "LOWER.DBF"},
      {"NOEXT", kDosOk, "NOEXT"},
      {"EIGHTCHR.ABC", kDosOk, "EIGHTCHR.ABC"},
      {"NINECHARS.DBF", kDosPathNotFound, nullptr},  // base longer than 8
      {"FILE.DBFX", kDosPathNotFound, nullptr},      // extension longer than 3
      {"A.B.C", kDosPathNotFound, nullptr},          // two dots
      {"BAD+NAME", kDosPathNotFound, nullptr},       // a character DOS refuses
      {"WITH SPACE", kDosPathNotFound, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh empty floppy, so a created file is the root's only entry.
    Mounted m(FatImage(Geometry::Floppy144()).Bytes());
    DosHandle h = 0;
    ASSERT_EQ(m.dos.Create(c.name, h), c.result);
    if (c.result != kDosOk) continue;
    m.dos.Close(h);
    std::vector<FoundFile> root;
    ASSERT_EQ(m.dos.DriveFor('A')->List({}, root), kDosOk);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].name, c.stored);
  }
}

TEST(FatVolume, SubdirectoryGrowsWhenItsClusterIsFull) {
  FatImage image(Geometry::Floppy144());
  const uint32_t dir = image.AddDirectory("SUB");
  Mounted m(image.Bytes());
  // A 512-byte cluster holds 16 slots, two of them "." and "..".
  for (int i = 0; i < 20; ++i) {
    DosHandle h = 0;
    ASSERT_EQ(m.dos.Create("SUB\\F" + std::to_string(i), h), kDosOk) << i;
    m.WriteAt(h, 0, PatternBytes(10, static_cast<uint32_t>(i)));
    m.dos.Close(h);
  }
  // 20 files plus "." and ".." make 22 slots. That is more than the 16 slots of one cluster and no
  // more than 32, so the directory's chain is exactly 2 clusters.
  EXPECT_EQ(m.Image().ChainOf(dir).size(), 2u);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(m.ReadAll("SUB\\F" + std::to_string(i)), PatternBytes(10, static_cast<uint32_t>(i)));
}

TEST(FatVolume, FileAndSectorServicesSeeTheSameBytes) {
  FatImage image(Geometry::Floppy144());
  const uint32_t cluster = image.AddFile("FILE.DAT", PatternBytes(512, 7));
  Mounted m(image.Bytes());
  // The file's first sector is the byte offset of its cluster divided by 512.
  const uint32_t sector = static_cast<uint32_t>(image.ClusterOffset(cluster) / 512);
  DosHandle h = 0;
  ASSERT_EQ(m.dos.Open("FILE.DAT", OpenMode::kReadWrite, h), kDosOk);
  m.WriteAt(h, 0, {0xAB, 0xCD});
  std::vector<uint8_t> buffer(512);
  // The last argument selects the extended sector form. The classic form used here suits this
  // small floppy.
  ASSERT_EQ(m.dos.AbsoluteRead('A', sector, 1, buffer, false), kDosOk);
  EXPECT_EQ(buffer[0], 0xAB);
  EXPECT_EQ(buffer[1], 0xCD);
  buffer[2] = 0xEF;
  ASSERT_EQ(m.dos.AbsoluteWrite('A', sector, 1, buffer, false), kDosOk);
  // The open file sees the absolute write; so does its size after an
  // absolute change of its directory entry.
  uint32_t pos = 0, got = 0;
  ASSERT_EQ(m.dos.Seek(h, 0, SeekFrom::kStart, pos), kDosOk);
  std::vector<uint8_t> head(3);
  ASSERT_EQ(m.dos.Read(h, head, got), kDosOk);
  // A read through the open handle sees both the file write and the absolute write, in the same
  // sector.
  EXPECT_EQ(head, (std::vector<uint8_t>{0xAB, 0xCD, 0xEF}));
  std::vector<uint8_t> root(512);
  ASSERT_EQ(m.dos.AbsoluteRead('A', image.RootSector(), 1, root, false), kDosOk);
  // Bytes 28 to 31 of a directory entry hold the file size in little-endian order. FILE.DAT is the
  // first root entry, so setting byte 28 to 100 and byte 29 to 0 makes its size 100.
  root[28] = 100;
  root[29] = 0;
  ASSERT_EQ(m.dos.AbsoluteWrite('A', image.RootSector(), 1, root, false), kDosOk);
  ASSERT_EQ(m.dos.Seek(h, 0, SeekFrom::kEnd, pos), kDosOk);
  // Seeking to the end reports 100, so the open file takes its size from the entry as it now
  // stands on the device.
  EXPECT_EQ(pos, 100u);
  m.dos.Close(h);
}

TEST(FatVolume, ClassicSectorFormOnlyFitsVolumesOfSixteenBitSectors) {
  Geometry big = Geometry::WithHighestCluster(4100);
  big.sectorsPerCluster = 32;
  // 4100 clusters of 32 sectors alone make 131200 sectors, well past the 65535 that a 16-bit
  // sector number reaches.
  big.totalSectors = 1 + 2u * big.sectorsPerFat + 14 + 32u * 4100;  // over 65535 sectors
  Mounted m(FatImage(big).Bytes());
  std::vector<uint8_t> buffer(512);
  // The classic form is refused even for sector 0 on such a volume. The extended form reads sector
  // 0 and the last sector, but not one past the end.
  EXPECT_NE(m.dos.AbsoluteRead('A', 0, 1, buffer, false), kDosOk);
  EXPECT_EQ(m.dos.AbsoluteRead('A', 0, 1, buffer, true), kDosOk);
  EXPECT_EQ(m.dos.AbsoluteRead('A', big.totalSectors - 1, 1, buffer, true), kDosOk);
  EXPECT_NE(m.dos.AbsoluteRead('A', big.totalSectors, 1, buffer, true), kDosOk);
  // An image-backed drive is local, while a mapped host directory is remote.
  EXPECT_FALSE(m.dos.IsRemote('A'));
}

TEST(FatVolume, DamagedChainsFailTheCallAndRaiseTheCriticalErrorIndicator) {
  struct Case {
    const char* what;
    void (*damage)(FatImage&, uint32_t first);
  } cases[] = {
      {"loop back to the first cluster", [](FatImage& i, uint32_t f) { i.SetFat(f + 1, f); }},
      {"loop after the size", [](FatImage& i, uint32_t f) { i.SetFat(f + 3, f); }},
      {"link into a free cluster", [](FatImage& i, uint32_t f) { i.SetFat(f + 1, 0x300); }},
      {"link to a bad cluster", [](FatImage& i, uint32_t f) { i.SetFat(f + 1, i.BadCluster()); }},
      {"entry past the last cluster",
       [](FatImage& i, uint32_t) { i.SetFirstCluster("FILE.DAT", i.HighestCluster() + 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FatImage image(Geometry::Floppy144());
    const uint32_t first = image.AddFile("FILE.DAT", PatternBytes(2048, 8));
    c.damage(image, first);
    Mounted m(image.Bytes());
    DosHandle h = 0;
    ASSERT_EQ(m.dos.Open("FILE.DAT", OpenMode::kReadWrite, h), kDosOk);
    std::vector<uint8_t> buffer(4096);
    uint32_t got = 0;
    const int read = m.dos.Read(h, buffer, got);
    if (std::string(c.what) == "loop after the size") {
      EXPECT_EQ(read, kDosOk);  // the damage lies beyond the bytes read
    } else {
      // Either hardware-like code is accepted. Either way the failure sets the critical error
      // indicator.
      EXPECT_TRUE(read == kDosGeneralFailure || read == kDosSectorNotFound) << read;
      EXPECT_TRUE(m.dos.CriticalError());
    }
    // Clearing the flag makes the check after the write show that the write raised it again.
    m.dos.ClearCriticalError();
    // Growing needs the chain's end: it fails the same way.
    uint32_t pos = 0, put = 0;
    m.dos.Seek(h, 0, SeekFrom::kEnd, pos);
    // The write after seeking to the end needs the chain's last cluster, so every damage case,
    // including the late loop, fails here.
    EXPECT_NE(m.dos.Write(h, buffer, put), kDosOk);
    EXPECT_TRUE(m.dos.CriticalError());
    m.dos.Close(h);
  }
}

// DOS reads a file whose chain ends before its size up to the end of the
// chain; the repairs depend on reading what lies before the cut. A link out
// of the volume (past the last cluster, or a reserved value) ends the chain
// as a cut does, as other readers of the volume take it. Growing such a file
// still needs the chain's end and fails.
TEST(FatVolume, ChainShorterThanTheSizeReadsToTheCut) {
  struct Case {
    const char* what;
    uint32_t (*link)(const FatImage&);
  } cases[] = {
      {"end-of-chain mark", [](const FatImage& i) { return i.EndOfChain(); }},
      {"link past the last cluster", [](const FatImage& i) { return i.HighestCluster() + 1; }},
      {"link to a reserved value", [](const FatImage&) { return 0xFF0u; }},
      {"link to the reserved 1", [](const FatImage&) { return 1u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FatImage image(Geometry::Floppy144());
    const uint32_t first = image.AddFile("FILE.DAT", PatternBytes(2048, 8));
    // Whatever value is placed in the second cluster's link ends the chain after 2 clusters, which
    // is 1024 bytes of the 2048-byte size.
    image.SetFat(first + 1, c.link(image));
    Mounted m(image.Bytes());
    DosHandle h = 0;
    ASSERT_EQ(m.dos.Open("FILE.DAT", OpenMode::kReadWrite, h), kDosOk);
    std::vector<uint8_t> buffer(4096);
    uint32_t got = 0;
    ASSERT_EQ(m.dos.Read(h, buffer, got), kDosOk);
    ASSERT_EQ(got, 1024u);
    const std::vector<uint8_t> expected = PatternBytes(2048, 8);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 1024, expected.begin()));
    // A second read from position 1024 returns no bytes and no error, as reading at end of file
    // does.
    EXPECT_EQ(m.dos.Read(h, buffer, got), kDosOk);
    EXPECT_EQ(got, 0u);
    // A short chain is not treated as damage, so no critical error is raised.
    EXPECT_FALSE(m.dos.CriticalError());
    uint32_t pos = 0, put = 0;
    m.dos.Seek(h, 0, SeekFrom::kEnd, pos);
    EXPECT_NE(m.dos.Write(h, buffer, put), kDosOk);
    m.dos.Close(h);
  }
}

TEST(FatVolume, RefusesFat32AndImagesWithoutAFatBootSector) {
  std::vector<uint8_t> fat32 = FatImage(Geometry::Floppy144()).Bytes();
  fat32[0x16] = fat32[0x17] = 0;  // FAT32 keeps its FAT size at 0x24
  // Zeroing the 16-bit FAT size at 0x16 and the root entry count at 0x11 gives the boot sector
  // FAT32's form. The mount must refuse it and name FAT32 in `error`.
  fat32[0x11] = fat32[0x12] = 0;
  std::unique_ptr<Drive> volume;
  std::string error;
  EXPECT_NE(MountFatVolume(std::make_unique<MemoryDevice>(fat32), volume, error), kDosOk);
  EXPECT_NE(error.find("FAT32"), std::string::npos) << error;
  std::vector<uint8_t> text(4096, 'x');
  error.clear();
  // 4096 bytes of 'x' hold no FAT boot sector, and the refusal says so.
  EXPECT_NE(MountFatVolume(std::make_unique<MemoryDevice>(text), volume, error), kDosOk);
  EXPECT_NE(error.find("not a FAT"), std::string::npos) << error;
}

TEST(FatVolume, FullDiskWritesWhatFits) {
  // Clusters 2 to 20 give 19 usable clusters, while the file needs 20.
  FatImage image(Geometry::WithHighestCluster(20));  // 19 clusters of 512 bytes
  Mounted m(image.Bytes());
  DosHandle h = 0;
  ASSERT_EQ(m.dos.Create("BIG", h), kDosOk);
  const std::vector<uint8_t> bytes = PatternBytes(20 * 512, 9);
  uint32_t put = 0;
  // The write still returns kDosOk, with `put` counting only the 19 clusters' worth that fitted.
  ASSERT_EQ(m.dos.Write(h, bytes, put), kDosOk);
  EXPECT_EQ(put, 19u * 512);
  m.dos.Close(h);
  EXPECT_EQ(m.ReadAll("BIG"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 19 * 512));
}

// A directory made as DOS makes one: an entry with the directory bit and
// size 0, one cluster ended in every FAT copy, "." naming it and ".." its
// parent (0 for the root); files go into it and it lists empty at first.
TEST(FatVolume, MakeDirectoryLinksAClusterWithDotEntries) {
  FatImage image(Geometry::Floppy144());
  image.AddFile("A.TXT", PatternBytes(700, 1));
  Mounted m(image.Bytes());
  ASSERT_EQ(m.dos.MakeDirectory("A:\\OUT"), kDosOk);
  ASSERT_EQ(m.dos.MakeDirectory("A:\\OUT\\sub"), kDosOk);
  std::vector<FoundFile> listed;
  ASSERT_EQ(m.dos.DriveFor('A')->List({"OUT", "SUB"}, listed), kDosOk);
  EXPECT_TRUE(listed.empty());
  DosHandle h = 0;
  ASSERT_EQ(m.dos.Create("A:\\OUT\\SUB\\T.DBF", h), kDosOk);
  m.WriteAt(h, 0, PatternBytes(1500, 2));
  m.dos.Close(h);
  EXPECT_EQ(m.ReadAll("A:\\OUT\\SUB\\T.DBF"), PatternBytes(1500, 2));

  const FatImage after = m.Image();
  ExpectCopiesEqual(after);
  const uint32_t out = after.FirstCluster("OUT"), sub = after.FirstCluster("OUT\\SUB");
  // Checks both new directories. The parent of OUT is 0, meaning the root, and the parent of SUB
  // is OUT's cluster.
  for (const auto& [path, cluster, parent] : {std::tuple{"OUT", out, 0u}, std::tuple{"OUT\\SUB", sub, out}}) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t>& bytes = after.Bytes();
    const uint64_t entry = after.EntryOffset(path);
    EXPECT_EQ(bytes[entry + 11], kAttrDirectory);
    EXPECT_EQ(after.FileSize(path), 0u);
    EXPECT_EQ(after.ChainOf(cluster).size(), 1u);
    EXPECT_EQ(after.Fat(cluster), after.EndOfChain());
    const uint64_t at = after.ClusterOffset(cluster);
    // Dot names are padded with spaces to the 11-byte name field.
    EXPECT_EQ(std::string(bytes.begin() + at, bytes.begin() + at + 11), ".          ");
    EXPECT_EQ(std::string(bytes.begin() + at + 32, bytes.begin() + at + 43), "..         ");
    EXPECT_EQ(bytes[at + 11], kAttrDirectory);
    EXPECT_EQ(bytes[at + 32 + 11], kAttrDirectory);
    // Reads a little-endian 16-bit value. At offset 26 in an entry that value is the first
    // cluster.
    auto word = [&](uint64_t offset) { return static_cast<uint32_t>(bytes[offset] | (bytes[offset + 1] << 8)); };
    EXPECT_EQ(word(at + 26), cluster);
    EXPECT_EQ(word(at + 32 + 26), parent);
  }
  EXPECT_EQ(m.ReadAll("A:\\A.TXT"), PatternBytes(700, 1));
}

// What DOS refuses, each leaving the volume byte for byte as it was.
TEST(FatVolume, MakeDirectoryRefusesAndChangesNothing) {
  FatImage full(Geometry::WithHighestCluster(20));
  full.AddFile("BIG", PatternBytes(19 * 512, 3));  // every cluster taken
  Geometry small = Geometry::Floppy144();
  // 16 entries of 32 bytes fill exactly one 512-byte root sector, and the loop below takes all 16.
  small.rootEntries = 16;  // one root sector
  FatImage crowded(small);
  for (int i = 0; i < 16; ++i) crowded.AddFile("F" + std::to_string(i), {});
  FatImage plain(Geometry::Floppy144());
  plain.AddFile("T.DBF", PatternBytes(100, 4));
  plain.AddDirectory("DATA");
  const struct Case {
    const char* what;
    const FatImage& image;
    std::string path;
    int result;
  } cases[] = {
      {"a file of that name", plain, "A:\\T.DBF", kDosFileExists},
      {"a directory of that name, in another case", plain, "A:\\data", kDosFileExists},
      {"its parent missing", plain, "A:\\NO\\NEW", kDosPathNotFound},
      {"a file as its parent", plain, "A:\\T.DBF\\NEW", kDosPathNotFound},
      {"a name beyond 8.3", plain, "A:\\LONGER NAME", kDosPathNotFound},
      {"the root", plain, "A:\\", kDosAccessDenied},
      {"the root directory full", crowded, "A:\\NEW", kDosAccessDenied},
      {"the disk full", full, "A:\\NEW", kDosAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mounted m(c.image.Bytes());
    EXPECT_EQ(m.dos.MakeDirectory(c.path), c.result);
    // The whole image is compared, so a refusal must not leave even a half-made entry or an
    // allocated cluster behind.
    EXPECT_TRUE(m.memory->Bytes() == c.image.Bytes());
  }
}

}  // namespace
}  // namespace vornhelm
