/*
 * Builds and inspects FAT12 and FAT16 disk images in memory for tests, and runs the host tools
 * mkfs.fat, mtools and fsck.fat on image files. FatImage writes a boot sector from a Geometry.
 * Decode then derives the layout from those bytes (root area, first data sector, highest cluster,
 * FAT width), and every later call relies on it. AddDirectory and AddFile take free clusters,
 * chain them in every FAT copy, then write a directory entry found by path lookup. The tool
 * helpers go through RunTool and pass bytes through temporary host files.
 */
#include "testing/fat_image_builder.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vornhelm::testing_fat {

namespace {

// Reads are little-endian: the bytes 0x34, 0x12 give 0x1234.
uint32_t Get16(const std::vector<uint8_t>& b, uint64_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Get32(const std::vector<uint8_t>& b, uint64_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}
// Writes put the low byte first, matching Get16 and Get32. operator[] does not check bounds, so at
// + 1 (at + 3 for Put32) must lie inside the vector.
void Put16(std::vector<uint8_t>& b, uint64_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, uint64_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

// Builds the 11-byte short name: the base is upper-cased and padded or cut to 8, the extension to
// 3, so "t.dbf" gives "T       DBF". Text after a second dot stays in the extension before the
// cut.
std::string Name11(const std::string& name) {
  const size_t dot = name.find('.');
  std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  base.resize(8, ' ');
  ext.resize(3, ' ');
  return base + ext;
}

// Splits on both slash kinds and drops empty pieces, so "/A//B" gives A and B. An empty path gives
// no parts, which DirectoryCluster takes as the root.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

}  // namespace

// Sizes a geometry whose last data cluster is `highest`, with one sector per cluster and 224 root
// entries. The FAT width switches to 16 above 4086, the same test Decode applies.
Geometry Geometry::WithHighestCluster(uint32_t highest) {
  Geometry g;
  g.sectorsPerCluster = 1;
  g.rootEntries = 224;
  const uint32_t bits = highest > 4086 ? 16 : 12;
  // (highest + 1) entries cover indices 0 through highest, and the extra byte covers a half-used
  // FAT12 byte.
  g.sectorsPerFat = static_cast<uint16_t>(((highest + 1) * bits / 8 + 1 + 511) / 512);
  // Counts one boot sector, two FAT copies, 14 root sectors and highest - 1 data sectors, since
  // clusters start at 2. For highest = 100 with 512-byte sectors: the FAT size is 663 / 512 = 1
  // sector and the total is 116. With one reserved sector and two FATs, Decode then finds data at
  // sector 17 and (116 - 17) + 1 = 100 again.
  g.totalSectors = 1 + 2u * g.sectorsPerFat + 14 + (highest - 1);
  return g;
}

// Decode runs after the boot sector is written, so the type string and the reserved entries use
// the width derived from these bytes. Totals above 0xFFFF go to the 32-bit field at 0x20 and leave
// 0x13 zero, which Decode reads back the same way.
FatImage::FatImage(const Geometry& g) {
  bytes_.assign(uint64_t{g.totalSectors} * g.bytesPerSector, 0);
  std::vector<uint8_t>& b = bytes_;
  b[0] = 0xEB;
  b[1] = 0x3C;
  b[2] = 0x90;
  std::memcpy(&b[3], "MSWIN4.1", 8);
  Put16(b, 0x0B, g.bytesPerSector);
  b[0x0D] = g.sectorsPerCluster;
  Put16(b, 0x0E, g.reservedSectors);
  b[0x10] = g.fatCount;
  Put16(b, 0x11, g.rootEntries);
  if (g.totalSectors <= 0xFFFF) Put16(b, 0x13, g.totalSectors);
  else Put32(b, 0x20, g.totalSectors);
  b[0x15] = 0xF8;
  Put16(b, 0x16, g.sectorsPerFat);
  Put16(b, 0x18, 18);
  Put16(b, 0x1A, 2);
  // 0x29 marks the extended boot record, which holds the serial at 0x27, the label at 0x2B and the
  // type string at 0x36.
  b[0x26] = 0x29;
  Put32(b, 0x27, 0x12345678);
  std::memcpy(&b[0x2B], "NO NAME    ", 11);
  b[510] = 0x55;
  b[511] = 0xAA;
  Decode();
  std::memcpy(&b[0x36], fatBits_ == 16 ? "FAT16   " : "FAT12   ", 8);
  // The two reserved entries: the media byte, then end of chain.
  SetFat(0, fatBits_ == 16 ? 0xFFF8 : 0xFF8);
  SetFat(1, EndOfChain());
}

// The bytes must already hold a boot sector, since Decode reads its fields at once.
FatImage::FatImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) { Decode(); }

// highest_ is the count of data clusters plus one, because numbering starts at 2. For example,
// 5000 data clusters give 5001, which selects 16 bits.
void FatImage::Decode() {
  bytesPerSector_ = Get16(bytes_, 0x0B);
  sectorsPerCluster_ = bytes_[0x0D];
  reserved_ = Get16(bytes_, 0x0E);
  fatCount_ = bytes_[0x10];
  rootEntries_ = Get16(bytes_, 0x11);
  uint32_t total = Get16(bytes_, 0x13);
  if (total == 0) total = Get32(bytes_, 0x20);
  sectorsPerFat_ = Get16(bytes_, 0x16);
  rootSector_ = reserved_ + fatCount_ * sectorsPerFat_;
  rootSectors_ = rootEntries_ * 32 / bytesPerSector_;
  dataSector_ = rootSector_ + rootSectors_;
  clusterBytes_ = bytesPerSector_ * sectorsPerCluster_;
  highest_ = (total - dataSector_) / sectorsPerCluster_ + 1;
  fatBits_ = highest_ > 4086 ? 16 : 12;
}

// Cluster 2 is the first data cluster, so cluster c starts c - 2 clusters past dataSector_. c must
// be at least 2.
uint64_t FatImage::ClusterOffset(uint32_t cluster) const {
  return (uint64_t{dataSector_} + uint64_t{cluster - 2} * sectorsPerCluster_) * bytesPerSector_;
}

// A FAT12 entry takes 1.5 bytes. The 16-bit word at cluster * 3 / 2 holds it in the low 12 bits
// for even clusters and the high 12 for odd ones. For example, cluster 3 reads the word at byte 4
// and shifts it right by 4.
uint32_t FatImage::Fat(uint32_t cluster, int copy) const {
  const uint64_t base = uint64_t{reserved_ + copy * sectorsPerFat_} * bytesPerSector_;
  if (fatBits_ == 16) return Get16(bytes_, base + cluster * 2);
  const uint32_t word = Get16(bytes_, base + cluster * 3 / 2);
  return cluster % 2 ? word >> 4 : word & 0xFFF;
}

// The value goes into every FAT copy. In FAT12 the shared word keeps the neighbour's 4 bits: the
// top nibble for an even cluster, the bottom one for an odd cluster.
void FatImage::SetFat(uint32_t cluster, uint32_t value) {
  for (uint32_t copy = 0; copy < fatCount_; ++copy) {
    const uint64_t base = uint64_t{reserved_ + copy * sectorsPerFat_} * bytesPerSector_;
    if (fatBits_ == 16) {
      Put16(bytes_, base + cluster * 2, value);
      continue;
    }
    const uint64_t at = base + cluster * 3 / 2;
    uint32_t word = Get16(bytes_, at);
    word = cluster % 2 ? (word & 0x000F) | ((value & 0xFFF) << 4) : (word & 0xF000) | (value & 0xFFF);
    Put16(bytes_, at, word);
  }
}

// A first-fit search from cluster 2 for a zero entry. It throws when every cluster up to highest_
// is in use.
uint32_t FatImage::FreeCluster() const {
  for (uint32_t c = 2; c <= highest_; ++c)
    if (Fat(c) == 0) return c;
  throw std::runtime_error("test image full");
}

// Follows the links while the number stays within 2 through highest_, so free, end-of-chain and
// reserved values stop it. limit ends a chain that loops.
std::vector<uint32_t> FatImage::ChainOf(uint32_t first, size_t limit) const {
  std::vector<uint32_t> chain;
  for (uint32_t c = first; c >= 2 && c <= highest_ && chain.size() < limit; c = Fat(c))
    chain.push_back(c);
  return chain;
}

// Lists the offset of each 32-byte slot: the fixed root area for directory 0, otherwise every
// cluster of the directory's chain.
std::vector<uint64_t> FatImage::Slots(uint32_t directory) const {
  std::vector<uint64_t> slots;
  if (directory == 0) {
    for (uint32_t i = 0; i < rootEntries_; ++i)
      slots.push_back(uint64_t{rootSector_} * bytesPerSector_ + i * 32);
    return slots;
  }
  for (uint32_t c : ChainOf(directory, highest_))
    for (uint32_t i = 0; i < clusterBytes_ / 32; ++i) slots.push_back(ClusterOffset(c) + i * 32);
  return slots;
}

// The empty path means the root, cluster 0. A missing directory throws. The cluster comes from the
// entry's first-cluster field at 26.
uint32_t FatImage::DirectoryCluster(const std::string& dirPath) const {
  if (Split(dirPath).empty()) return 0;
  const uint64_t at = EntryOffset(dirPath);
  if (at == 0) throw std::runtime_error("no directory " + dirPath);
  return Get16(bytes_, at + 26);
}

// Walks each part from the root comparing 11-byte names. A slot starting with 0 ends the
// directory; deleted (0xE5) and long-name (attribute 0x0F) slots are skipped. The result is 0 when
// any part is missing, since no entry can sit at offset 0, where the boot sector lies.
uint64_t FatImage::EntryOffset(const std::string& path) const {
  const std::vector<std::string> parts = Split(path);
  uint32_t directory = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string want = Name11(parts[i]);
    uint64_t found = 0;
    for (uint64_t slot : Slots(directory)) {
      if (bytes_[slot] == 0) break;
      if (bytes_[slot] == 0xE5 || bytes_[slot + 11] == 0x0F) continue;
      if (std::memcmp(&bytes_[slot], want.data(), 11) == 0) {
        found = slot;
        break;
      }
    }
    if (found == 0) return 0;
    if (i + 1 == parts.size()) return found;
    // A found inner part becomes the directory searched for the next part.
    directory = Get16(bytes_, found + 26);
  }
  return 0;
}

// Takes the first unused (0) or deleted (0xE5) slot. Directories are never grown here, so a full
// one throws.
uint64_t FatImage::FreeSlot(uint32_t directory) {
  for (uint64_t slot : Slots(directory))
    if (bytes_[slot] == 0 || bytes_[slot] == 0xE5) return slot;
  throw std::runtime_error("test directory full");
}

// The parent is everything before the last slash and must already exist.
void FatImage::AddEntry(const std::string& path, uint8_t attributes, uint32_t first, uint32_t size) {
  const size_t cut = path.find_last_of("\\/");
  const std::string parent = cut == std::string::npos ? "" : path.substr(0, cut);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  const uint64_t at = FreeSlot(DirectoryCluster(parent));
  std::memset(&bytes_[at], 0, 32);
  std::memcpy(&bytes_[at], Name11(name).data(), 11);
  bytes_[at + 11] = attributes;
  Put16(bytes_, at + 22, 0x6000);                          // 12:00:00
  Put16(bytes_, at + 24, (45u << 9) | (12u << 5) | 12u);   // 12 December 2025
  Put16(bytes_, at + 26, first);
  Put32(bytes_, at + 28, size);
}

// The cluster is marked end-of-chain and zeroed before the entry is added, so FreeCluster cannot
// hand it out again and the directory reads as empty after its dot entries. ".." gets the parent's
// cluster, which is 0 for the root.
uint32_t FatImage::AddDirectory(const std::string& path) {
  const uint32_t cluster = FreeCluster();
  SetFat(cluster, EndOfChain());
  std::memset(&bytes_[ClusterOffset(cluster)], 0, clusterBytes_);
  AddEntry(path, 0x10, cluster, 0);
  const size_t cut = path.find_last_of("\\/");
  const uint32_t parent = cut == std::string::npos ? 0 : DirectoryCluster(path.substr(0, cut));
  const uint64_t at = ClusterOffset(cluster);
  std::memcpy(&bytes_[at], ".          ", 11);
  bytes_[at + 11] = 0x10;
  Put16(bytes_, at + 26, cluster);
  std::memcpy(&bytes_[at + 32], "..         ", 11);
  bytes_[at + 43] = 0x10;
  Put16(bytes_, at + 58, parent);
  return cluster;
}

// Each cluster is marked end-of-chain before the previous one links to it. A 1025-byte file with
// 512-byte clusters therefore takes three clusters. Empty data leaves first at 0 with no chain.
uint32_t FatImage::AddFile(const std::string& path, const std::vector<uint8_t>& data) {
  uint32_t first = 0, previous = 0;
  for (size_t done = 0; done < data.size(); done += clusterBytes_) {
    const uint32_t cluster = FreeCluster();
    SetFat(cluster, EndOfChain());
    if (previous) SetFat(previous, cluster);
    else first = cluster;
    const size_t piece = std::min<size_t>(clusterBytes_, data.size() - done);
    std::memcpy(&bytes_[ClusterOffset(cluster)], data.data() + done, piece);
    previous = cluster;
  }
  AddEntry(path, 0x20, first, static_cast<uint32_t>(data.size()));
  return first;
}

// These go through EntryOffset without testing for 0, so the path must exist.
uint32_t FatImage::FirstCluster(const std::string& path) const {
  return Get16(bytes_, EntryOffset(path) + 26);
}
uint32_t FatImage::FileSize(const std::string& path) const {
  return Get32(bytes_, EntryOffset(path) + 28);
}
void FatImage::SetFirstCluster(const std::string& path, uint32_t cluster) {
  Put16(bytes_, EntryOffset(path) + 26, cluster);
}
void FatImage::SetFileSize(const std::string& path, uint32_t size) {
  Put32(bytes_, EntryOffset(path) + 28, size);
}

void FatImage::Save(const std::string& hostPath) const {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  if (!out) throw std::runtime_error("cannot write " + hostPath);
}

// A file that cannot be opened reads as an empty vector.
std::vector<uint8_t> FatImage::Load(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses TMPDIR, or /tmp when TMPDIR is unset or empty. The destructor removes the directory and
// everything in it, ignoring errors.
TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vornhelm-fat-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Each single quote inside the text closes the quoting, adds an escaped quote and reopens it.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the command in the shell with a fixed time zone and SOURCE_DATE_EPOCH, skips the mtools
// check, and merges stderr into the output. Returns the exit code, or -1 when the pipe fails or
// the command does not exit normally.
int RunTool(const std::string& command, std::string* output) {
  const std::string full = "env TZ=UTC MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1765540800 " +
                           command + " 2>&1";
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, got);
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
// Any non-zero status throws with the command, its code and its output.
void MustRun(const std::string& command) {
  std::string output;
  const int code = RunTool(command, &output);
  if (code != 0)
    throw std::runtime_error(command + " failed (" + std::to_string(code) + "): " + output);
}
}  // namespace

// The old image is removed so that -C can create it. The size is in kilobytes, and --invariant
// gives the same bytes on every run.
void MakeFatWithTool(const std::string& image, int fatBits, uint32_t kilobytes,
                     const std::string& extraOptions) {
  std::filesystem::remove(image);
  MustRun("mkfs.fat -C --invariant -F " + std::to_string(fatBits) + " " + extraOptions + " " +
          Quote(image) + " " + std::to_string(kilobytes));
}

void ToolMakeDirectory(const std::string& image, const std::string& path) {
  MustRun("mmd -i " + Quote(image) + " " + Quote("::/" + path));
}

// Stages the bytes beside the image, copies them in with overwrite, then deletes the staging file.
void ToolPutFile(const std::string& image, const std::string& path,
                 const std::vector<uint8_t>& bytes) {
  const std::string host = image + ".put";
  {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  MustRun("mcopy -o -i " + Quote(image) + " " + Quote(host) + " " + Quote("::/" + path));
  std::filesystem::remove(host);
}

// A stale copy is removed first, so an old file cannot be read back.
std::vector<uint8_t> ToolGetFile(const std::string& image, const std::string& path) {
  const std::string host = image + ".get";
  std::filesystem::remove(host);
  MustRun("mcopy -o -i " + Quote(image) + " " + Quote("::/" + path) + " " + Quote(host));
  std::vector<uint8_t> bytes = FatImage::Load(host);
  std::filesystem::remove(host);
  return bytes;
}

// -n checks without changing the image.
FsckReport FsckCheck(const std::string& image) {
  FsckReport report;
  report.exitCode = RunTool("fsck.fat -n -v " + Quote(image), &report.output);
  return report;
}

// Lets fsck.fat repair a copy on its own, ignoring its exit code. It then counts the chain length
// of each FSCKnnnn.REC in the root, stopping at the first missing number. The original image is
// untouched.
std::vector<uint32_t> FsckSalvagedChains(const std::string& image, const std::string& scratchDir) {
  const std::string copy = scratchDir + "/salvage.img";
  std::filesystem::copy_file(image, copy, std::filesystem::copy_options::overwrite_existing);
  std::string output;
  RunTool("fsck.fat -a -f " + Quote(copy), &output);
  FatImage repaired(FatImage::Load(copy));
  std::vector<uint32_t> chains;
  for (int i = 0; i < 10000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "FSCK%04d.REC", i);
    const uint64_t at = repaired.EntryOffset(name);
    if (at == 0) break;
    chains.push_back(static_cast<uint32_t>(repaired.ChainOf(repaired.FirstCluster(name)).size()));
  }
  std::filesystem::remove(copy);
  return chains;
}

// Fills the bytes with a xorshift sequence, taking the low byte of each state, so equal seeds give
// equal bytes.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed * 2654435761u + 12345;
  for (uint8_t& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

}  // namespace vornhelm::testing_fat
