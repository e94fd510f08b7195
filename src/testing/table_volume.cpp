/*
 * Helpers for disk-repair tests on FAT images. `ZapTable` and `CutChainAfter` edit a `FatImage`
 * directly: its FAT entries, directory sizes and bytes. `VolumeBytes` and `FileThroughDos` read
 * back through the DOS services of a `Program`, by sector and by file. `OpenAfterDiskCheck` runs
 * the disk check and then opens a table as the working file. `SampleTable` builds the table bytes
 * these tests place on a volume.
 */
#include "testing/table_volume.h"

#include <stdexcept>

#include "dbf/data_file_access.h"
#include "disk/disk_diagnosis.h"
#include "program/program.h"
#include "testing/table_builder.h"

namespace vornhelm::testing_fat {

namespace {

// Little-endian 16-bit value at `at`; used for the header length at offset 8 of the table's first
// cluster.
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

}  // namespace

void ZapTable(FatImage& image, const std::string& path) {
  const uint32_t first = image.FirstCluster(path);
  const std::vector<uint32_t> chain = image.ChainOf(first);
  std::vector<uint8_t>& bytes = image.Bytes();
  const uint64_t at = image.ClusterOffset(first);
  const uint16_t headerLength = Le16(bytes, at + 8);
  // Zeroes the four bytes of the record count.
  for (int i = 4; i < 8; ++i) bytes[at + i] = 0;
  const uint32_t cs = image.ClusterBytes();
  // With 512-byte clusters, a header length of 97 keeps 97/512+1 = 1 cluster with the mark at
  // offset 97. A length of 1024 keeps 3 clusters with the mark at offset 0 of the third.
  // `chain.at` throws when the chain is shorter.
  const size_t keep = headerLength / cs + 1;  // clusters that hold the header and the mark
  const uint32_t markCluster = chain.at(keep - 1);
  bytes[image.ClusterOffset(markCluster) + headerLength % cs] = 0x1A;
  // Only the FAT entries are cleared; the bytes of the freed clusters stay on the image.
  for (size_t i = keep; i < chain.size(); ++i) image.SetFat(chain[i], 0);
  image.SetFat(markCluster, image.EndOfChain());
  // The new size is the header plus the one mark byte.
  image.SetFileSize(path, headerLength + 1u);
}

void CutChainAfter(FatImage& image, const std::string& path, size_t index) {
  const std::vector<uint32_t> chain = image.ChainOf(image.FirstCluster(path));
  // The index is zero-based: index 0 keeps only the first cluster in the chain.
  image.SetFat(chain.at(index), image.EndOfChain());
}

std::vector<uint8_t> VolumeBytes(Program& p) {
  std::vector<uint8_t> sector(512);
  std::vector<uint8_t> all;
  // Reads sector after sector from 0 until a read fails. That failure ends the volume, and the
  // critical error it leaves is cleared below.
  for (uint32_t s = 0;; ++s) {
    if (p.dos.AbsoluteRead('A', s, 1, sector, true) != kDosOk) break;
    all.insert(all.end(), sector.begin(), sector.end());
  }
  p.dos.ClearCriticalError();
  return all;
}

std::vector<uint8_t> FileThroughDos(Program& p, const std::string& path) {
  DosHandle h = 0;
  if (p.dos.Open(path, OpenMode::kRead, h) != kDosOk) return {};
  std::vector<uint8_t> all, piece(4096);
  uint32_t got = 0;
  while (p.dos.Read(h, piece, got) == kDosOk && got > 0) all.insert(all.end(), piece.begin(), piece.begin() + got);
  if (p.dos.Close(h) != kDosOk) return {};
  return all;
}

void OpenAfterDiskCheck(Program& p, const std::string& name) {
  // The reread flag is set before the check runs.
  p.OptionFlags |= kOptRereadDisk;
  if (CheckDisk(p) != 0) throw std::runtime_error("disk check failed");
  p.SetState(DiskChecked);
  // The buffers are sized here, as `OpenDataFile` expects after a real check.
  p.memo.buffer.assign(kMemoBufferSize, 0);
  p.view.dataBuffer.assign(kDataBufferSize, 0);
  p.shell.inputFileName = name;
  if (OpenDataFile(p) != 0) throw std::runtime_error("cannot open " + name);
}

std::vector<uint8_t> SampleTable(uint32_t count, uint16_t length) {
  TableBuilder t;
  // The flag byte and the 8-wide NUM make 9. For length 300, NAME takes 254 and TEXT0 the
  // remaining 37, so 1+8+254+37 = 300.
  t.Field("NUM", 'N', 8).Field("NAME", 'C', static_cast<uint8_t>(std::min<int>(length - 9, 254)));
  uint16_t rest = static_cast<uint16_t>(length - 9 - std::min<int>(length - 9, 254));
  for (int i = 0; rest > 0; ++i) {
    const uint8_t w = static_cast<uint8_t>(std::min<int>(rest, 254));
    t.Field("TEXT" + std::to_string(i), 'C', w);
    rest = static_cast<uint16_t>(rest - w);
  }
  for (uint32_t r = 0; r < count; ++r) {
    // The flag, then the record number right-aligned in 8: record 0 gives "        1".
    std::string record = " " + std::string(8 - std::to_string(r + 1).size(), ' ') + std::to_string(r + 1);
    // Letters fill the rest: position i of record r gets 'A'+(r*7+i)%26, so record 0 starts at 'J'
    // at position 9.
    for (size_t i = record.size(); i < length; ++i) record += static_cast<char>('A' + (r * 7 + i) % 26);
    t.Record(record);
  }
  return t.Build();
}

}  // namespace vornhelm::testing_fat
