#pragma once
// FAT12/FAT16 images for tests: formatted in code (any geometry, including
// ones mkfs.fat refuses), edited at the byte level to damage them, and made
// or checked with the real tools (mkfs.fat, mtools, fsck.fat). The decoding
// here is written apart from the program's own FAT code, so that the tests
// do not check that code against itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vornhelm {

class DriveTable;
struct Program;

namespace testing_fat {

struct Geometry {
  uint16_t bytesPerSector = 512;
  uint8_t sectorsPerCluster = 1;
  uint16_t reservedSectors = 1;
  uint8_t fatCount = 2;
  uint16_t rootEntries = 224;
  uint32_t totalSectors = 2880;  // written to the 16-bit field when it fits
  uint16_t sectorsPerFat = 9;

  static Geometry Floppy144() { return {}; }
  // The smallest layout whose highest cluster number is `highest`, with
  // 512-byte sectors and clusters.
  static Geometry WithHighestCluster(uint32_t highest);
};

// A FAT image in memory with its layout decoded.
class FatImage {
 public:
  // Formats a new, empty volume.
  explicit FatImage(const Geometry& geometry);
  // Takes the bytes of an existing image (made by mkfs.fat, say).
  explicit FatImage(std::vector<uint8_t> bytes);

  std::vector<uint8_t>& Bytes() { return bytes_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  int FatBits() const { return fatBits_; }
  uint32_t HighestCluster() const { return highest_; }
  uint32_t ClusterBytes() const { return clusterBytes_; }
  uint64_t ClusterOffset(uint32_t cluster) const;
  uint32_t RootSector() const { return rootSector_; }

  uint32_t Fat(uint32_t cluster, int copy = 0) const;
  void SetFat(uint32_t cluster, uint32_t value);  // every copy
  uint32_t EndOfChain() const { return fatBits_ == 16 ? 0xFFFF : 0xFFF; }
  uint32_t BadCluster() const { return fatBits_ == 16 ? 0xFFF7 : 0xFF7; }

  // Adds a directory or a file by 8.3 path ("SUB\\FILE.DBF", parents must
  // exist), its clusters taken in ascending order from the first free one.
  // Returns the first cluster (0 for an empty file).
  uint32_t AddDirectory(const std::string& path);
  uint32_t AddFile(const std::string& path, const std::vector<uint8_t>& bytes);
  // A raw entry with the given fields, nothing allocated.
  void AddEntry(const std::string& path, uint8_t attributes, uint32_t firstCluster, uint32_t size);

  // Device offset of the 32-byte entry of an 8.3 path, 0 when not found.
  uint64_t EntryOffset(const std::string& path) const;
  uint32_t FirstCluster(const std::string& path) const;
  uint32_t FileSize(const std::string& path) const;
  void SetFirstCluster(const std::string& path, uint32_t cluster);
  void SetFileSize(const std::string& path, uint32_t size);
  // The clusters of the chain from `first`, at most `limit` of them.
  std::vector<uint32_t> ChainOf(uint32_t first, size_t limit = 1u << 20) const;

  void Save(const std::string& hostPath) const;
  static std::vector<uint8_t> Load(const std::string& hostPath);

 private:
  void Decode();
  uint32_t FreeCluster() const;
  uint32_t DirectoryCluster(const std::string& dirPath) const;  // 0 = root
  uint64_t FreeSlot(uint32_t directory);
  std::vector<uint64_t> Slots(uint32_t directory) const;

  std::vector<uint8_t> bytes_;
  uint32_t bytesPerSector_ = 0, sectorsPerCluster_ = 0, reserved_ = 0, fatCount_ = 0;
  uint32_t sectorsPerFat_ = 0, rootSector_ = 0, rootSectors_ = 0, dataSector_ = 0;
  uint32_t highest_ = 0, clusterBytes_ = 0, rootEntries_ = 0;
  int fatBits_ = 12;
};

// A temporary directory for one test, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs a shell command with TZ=UTC, MTOOLS_SKIP_CHECK=1 and a fixed
// SOURCE_DATE_EPOCH; `output` gets standard output and error together.
int RunTool(const std::string& command, std::string* output = nullptr);
std::string Quote(const std::string& text);

// A volume as a test has mkfs.fat make it.
struct ToolVolume {
  int fatBits;
  uint32_t kilobytes;
  const char* options;  // further mkfs.fat options
};

// mkfs.fat --invariant of a new image of `kilobytes` KiB with `fatBits`.
void MakeFatWithTool(const std::string& image, int fatBits, uint32_t kilobytes,
                     const std::string& extraOptions = "");
// mtools: a directory, a file copied in from bytes, a file copied out.
void ToolMakeDirectory(const std::string& image, const std::string& path);
void ToolPutFile(const std::string& image, const std::string& path,
                 const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ToolGetFile(const std::string& image, const std::string& path);

struct FsckReport {
  int exitCode = -1;
  std::string output;
};
FsckReport FsckCheck(const std::string& image);  // fsck.fat -n -v
// Lost chains as fsck.fat salvages them (on a copy): the sizes in clusters of
// the FSCKnnnn.REC files it makes, in its order.
std::vector<uint32_t> FsckSalvagedChains(const std::string& image, const std::string& scratchDir);

// Deterministic bytes for file contents.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed);

}  // namespace testing_fat
}  // namespace vornhelm
