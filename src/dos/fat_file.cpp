// Open files of a FAT volume. A file keeps only where its directory entry
// lies and reads the entry afresh on every call, so that absolute writes to
// the volume (the disk repairs) are seen at once.
#include <algorithm>
#include <ctime>

#include "dos/fat_volume.h"
#include "dos/host_drive.h"
#include "fat/little_endian.h"

namespace vornhelm {

namespace {

using fat::Le16;
using fat::Le32;
using fat::Put16;
using fat::Put32;

class FatFile : public DriveFile {
 public:
  FatFile(FatVolume& volume, uint64_t entryAt, bool writable)
      : v_(volume), at_(entryAt), writable_(writable) {}

  int Read(uint32_t offset, std::span<uint8_t> buffer, uint32_t& count) override {
    count = 0;
    FatVolume::Entry e;
    if (int r = v_.ReadEntry(at_, e)) return r;
    const uint32_t size = Le32(&e[28]);
    if (offset >= size || buffer.empty()) return kDosOk;
    uint64_t n = std::min<uint64_t>(buffer.size(), size - offset);
    // A chain cut short by an end-of-chain mark reads to its end, as DOS
    // does: what lies before the cut stays readable for the repairs.
    std::vector<uint32_t>* chain = nullptr;
    if (int r = HeldChain(e, offset + n, chain)) return r;
    const uint64_t held = uint64_t{chain->size()} * v_.Layout().clusterBytes;
    n = offset < held ? std::min<uint64_t>(n, held - offset) : 0;
    if (n == 0) return kDosOk;
    if (int r = Transfer(e, offset, buffer.first(static_cast<size_t>(n)), {})) return r;
    count = static_cast<uint32_t>(n);
    return kDosOk;
  }

  int Write(uint32_t offset, std::span<const uint8_t> buffer, uint32_t& count) override {
    count = 0;
    if (!writable_) return kDosAccessDenied;
    FatVolume::Entry e;
    if (int r = v_.ReadEntry(at_, e)) return r;
    if (offset > Le32(&e[28])) {
      // A disk too full for the gap takes nothing, as DOS does.
      if (int r = SetSize(offset)) return r == kDosAccessDenied ? kDosOk : r;
      if (int r = v_.ReadEntry(at_, e)) return r;
    }
    const uint64_t end = uint64_t{offset} + buffer.size();
    uint32_t have = 0;
    if (int r = Grow(e, end, have)) return r;
    // A full disk writes what fits, as DOS does.
    const uint64_t room = uint64_t{have} * v_.Layout().clusterBytes;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(end, room) - std::min<uint64_t>(offset, room));
    if (n > 0)
      if (int r = Transfer(e, offset, {}, buffer.first(n))) return r;
    Put32(&e[28], std::max<uint32_t>(Le32(&e[28]), offset + n));
    if (int r = Touch(e)) return r;
    count = n;
    return kDosOk;
  }

  int SetSize(uint32_t size) override {
    if (!writable_) return kDosAccessDenied;
    FatVolume::Entry e;
    if (int r = v_.ReadEntry(at_, e)) return r;
    const uint32_t old = Le32(&e[28]);
    const uint32_t clusterBytes = v_.Layout().clusterBytes;
    const uint32_t keep = static_cast<uint32_t>((uint64_t{size} + clusterBytes - 1) / clusterBytes);
    if (size <= old) {
      const uint32_t first = Le16(&e[26]);
      if (keep == 0) {
        if (int r = v_.FreeChain(first)) return r;
        Put16(&e[26], 0);
      } else {
        std::vector<uint32_t> chain;
        if (int r = v_.Chain(first, keep, chain)) return r;
        if (chain.size() == keep) {
          uint32_t next = 0;
          if (int r = v_.Next(chain.back(), next)) return r;
          if (next < v_.Layout().endOfChain) {
            if (int r = v_.SetNext(chain.back(), v_.EndOfChainMark())) return r;
            if (int r = v_.FreeChain(next)) return r;
          }
        }
      }
      Put32(&e[28], size);
      return Touch(e);
    }
    uint32_t have = 0;
    if (int r = Grow(e, size, have)) return r;
    if (uint64_t{have} * clusterBytes < size) return kDosAccessDenied;  // the disk is full
    // The bytes between the old end and the new one read as zeros.
    std::vector<uint8_t> zeros(size - old, 0);
    if (int r = Transfer(e, old, {}, zeros)) return r;
    Put32(&e[28], size);
    return Touch(e);
  }

  uint32_t Size() override {
    FatVolume::Entry e;
    return v_.ReadEntry(at_, e) == kDosOk ? Le32(&e[28]) : 0;
  }

  int Stamp(uint16_t& date, uint16_t& time) override {
    FatVolume::Entry e;
    if (int r = v_.ReadEntry(at_, e)) return r;
    time = static_cast<uint16_t>(Le16(&e[22]));
    date = static_cast<uint16_t>(Le16(&e[24]));
    return kDosOk;
  }

  int Close() override { return kDosOk; }

 private:
  // The clusters the file's first `bytes` bytes lie in, from a chain kept
  // while the FAT is unchanged.
  int Clusters(const FatVolume::Entry& e, uint64_t bytes, std::vector<uint32_t>*& chain) {
    if (int r = HeldChain(e, bytes, chain)) return r;
    // A chain shorter than the file is damage.
    const uint32_t clusterBytes = v_.Layout().clusterBytes;
    if (chain->size() < (bytes + clusterBytes - 1) / clusterBytes) return kDosGeneralFailure;
    return kDosOk;
  }

  // The cached chain, long enough for `bytes` bytes when the chain holds
  // that many clusters; one that ends early in an end-of-chain mark comes
  // back short. Damaged links (a loop, a free or bad cluster) fail.
  int HeldChain(const FatVolume::Entry& e, uint64_t bytes, std::vector<uint32_t>*& chain) {
    const uint32_t clusterBytes = v_.Layout().clusterBytes;
    const uint32_t need = static_cast<uint32_t>((bytes + clusterBytes - 1) / clusterBytes);
    const uint32_t first = Le16(&e[26]);
    if (generation_ != v_.Generation() || first_ != first || known_ < need) {
      const uint32_t size = Le32(&e[28]);
      const uint32_t all = static_cast<uint32_t>((uint64_t{size} + clusterBytes - 1) / clusterBytes);
      if (int r = v_.Chain(first, std::max(need, all), chain_)) {
        generation_ = ~uint64_t{0};
        return r;
      }
      generation_ = v_.Generation();
      first_ = first;
      known_ = std::max(need, all);
    }
    chain = &chain_;
    return kDosOk;
  }

  // Reads into `in` or writes from `out` at `offset`, over runs of adjacent clusters.
  int Transfer(const FatVolume::Entry& e, uint32_t offset, std::span<uint8_t> in,
               std::span<const uint8_t> out) {
    const size_t length = in.empty() ? out.size() : in.size();
    std::vector<uint32_t>* chain = nullptr;
    if (int r = Clusters(e, uint64_t{offset} + length, chain)) return r;
    const FatLayout& l = v_.Layout();
    size_t done = 0;
    while (done < length) {
      const uint64_t pos = uint64_t{offset} + done;
      size_t index = pos / l.clusterBytes;
      const uint32_t within = pos % l.clusterBytes;
      size_t runEnd = index + 1;
      while (runEnd < chain->size() && (*chain)[runEnd] == (*chain)[runEnd - 1] + 1) ++runEnd;
      const uint64_t runBytes = uint64_t{runEnd - index} * l.clusterBytes - within;
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(runBytes, length - done));
      const uint64_t at = l.ClusterOffset((*chain)[index]) + within;
      const int r = in.empty() ? v_.WriteBytes(at, out.subspan(done, piece))
                               : v_.ReadBytes(at, in.subspan(done, piece));
      if (r) return r;
      done += piece;
    }
    return kDosOk;
  }

  // Makes the chain long enough for `bytes` bytes where free clusters allow;
  // `have` is the number of clusters it then has.
  int Grow(FatVolume::Entry& e, uint64_t bytes, uint32_t& have) {
    const uint32_t clusterBytes = v_.Layout().clusterBytes;
    const uint32_t need = static_cast<uint32_t>((bytes + clusterBytes - 1) / clusterBytes);
    std::vector<uint32_t> chain;
    if (int r = v_.Chain(Le16(&e[26]), v_.Layout().ClusterCount(), chain)) return r;
    // A chain too short for the size is damage, not room to grow into.
    const uint64_t size = Le32(&e[28]);
    if (uint64_t{chain.size()} * clusterBytes < size) return kDosGeneralFailure;
    while (chain.size() < need) {
      uint32_t added = 0;
      if (int r = v_.Allocate(false, added)) return r;
      if (added == 0) break;
      if (chain.empty()) {
        Put16(&e[26], added);
        if (int r = v_.WriteEntry(at_, e)) return r;
      } else if (int r = v_.SetNext(chain.back(), added)) {
        return r;
      }
      chain.push_back(added);
    }
    have = static_cast<uint32_t>(chain.size());
    return kDosOk;
  }

  int Touch(FatVolume::Entry& e) {
    uint16_t date = 0, time = 0;
    HostTimeToDos(static_cast<long>(std::time(nullptr)), date, time);
    Put16(&e[22], time);
    Put16(&e[24], date);
    Put16(&e[18], date);
    e[11] |= kAttrArchive;
    return v_.WriteEntry(at_, e);
  }

  FatVolume& v_;
  uint64_t at_;
  bool writable_;
  std::vector<uint32_t> chain_;
  uint64_t generation_ = ~uint64_t{0};
  uint32_t first_ = 0;
  uint32_t known_ = 0;  // clusters asked of the chain when it was cached
};

}  // namespace

std::unique_ptr<DriveFile> MakeFatFile(FatVolume& volume, uint64_t entryAt, bool writable) {
  return std::make_unique<FatFile>(volume, entryAt, writable);
}

}  // namespace vornhelm
