#include "app/record_pass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/stripe_screen.h"
#include "dos/file_mapping.h"
#include "program/program.h"

namespace vornhelm {

namespace {

// Mapped windows of this size keep the peak memory of the pass small while
// the cost of making a mapping stays small against reading its bytes.
constexpr uint32_t kMappingWindow = 8u << 20;
// Below this the stripes cost more to lay out than they save, and a mapping
// more to make than a read of the same bytes.
constexpr uint64_t kStripeWorthBytes = 256u << 10;

// Which records of a run may be sound: the stripe screen on large tables,
// the per-record quick test on small ones.
class Screen {
 public:
  Screen(const RecordRules& rules, uint64_t dataBytes) : rules_(rules) {
    if (dataBytes >= kStripeWorthBytes && rules.quickUsable) stripes_.emplace(rules);
  }

  uint32_t NextDoubtful(const uint8_t* bytes, uint32_t records, uint32_t from) const {
    if (stripes_) return stripes_->NextDoubtful(bytes, records, from);
    const uint32_t length = rules_.recordLength;
    for (uint32_t i = from; i < records; ++i) {
      const uint8_t* record = bytes + size_t{i} * length;
      if (!rules_.quickUsable || record[0] != ' ' || !QuickRecordPass(rules_, record)) return i;
    }
    return records;
  }

 private:
  const RecordRules& rules_;
  std::optional<StripeScreen> stripes_;
};

// Where the pass stands: the records still to test and the damage found.
struct Progress {
  uint32_t recordsLeft = 0;
  uint32_t damage = 0;
};

// Tests `records` whole records at `bytes`; each doubtful one through `copy`
// when `copyFirst` (mapped bytes may vanish under the full test).
// `done` counts the records settled, for a caller that is cut short.
struct RunOfRecords {
  Program* p;
  const Screen* screen;
  const uint8_t* bytes;
  uint32_t records;
  uint32_t length;
  uint8_t* copy;  // null: test in place
  uint32_t done = 0;
  uint32_t damage = 0;
};

void TestRun(void* context) {
  auto& run = *static_cast<RunOfRecords*>(context);
  for (uint32_t i = run.screen->NextDoubtful(run.bytes, run.records, run.done); i < run.records;
       i = run.screen->NextDoubtful(run.bytes, run.records, run.done)) {
    run.done = i;
    const uint8_t* record = run.bytes + size_t{i} * run.length;
    if (run.copy) record = static_cast<const uint8_t*>(std::memcpy(run.copy, record, run.length));
    if ((run.damage = CheckRecord(*run.p, record)) != 0) return;
    run.done = i + 1;
  }
  run.done = run.records;
}

// The end-of-file mark after the last record, read at `offset`.
bool EndMarkAt(Dos& dos, DosHandle handle, uint32_t offset) {
  uint32_t position = 0, got = 0;
  uint8_t mark = 0;
  return dos.Seek(handle, offset, SeekFrom::kStart, position) == kDosOk &&
         dos.Read(handle, std::span(&mark, 1), got) == kDosOk && got == 1 && mark == kEofMark;
}

// True when the file still holds `end` bytes.
bool StillHeld(Dos& dos, DosHandle handle, uint64_t end) {
  uint32_t size = 0, position = 0;
  return dos.Seek(handle, 0, SeekFrom::kEnd, size) == kDosOk && size >= end &&
         dos.Seek(handle, 0, SeekFrom::kStart, position) == kDosOk;
}

// Tests records in place through mapped windows from `offset` on, for as
// long as the drive maps them and the file holds them. Leaves `offset` and
// `progress` where the reads must take over; sets `endMark` when the pass
// ended there.
void TestMapped(Program& p, const Screen& screen, uint32_t length, RecordPassBuffers& buffers, uint32_t& offset,
                Progress& progress, std::optional<bool>& endMark) {
  const DosHandle handle = p.file.inputHandle;
  while (progress.recordsLeft > 0 && length > 0) {
    const uint64_t wanted = uint64_t{progress.recordsLeft} * length + 1;  // and the mark
    const uint32_t window = static_cast<uint32_t>(std::min<uint64_t>(std::max(kMappingWindow, length), wanted));
    std::unique_ptr<FileMapping> mapping;
    if (p.dos.MapForRead(handle, offset, window, mapping) != kDosOk) return;
    const std::span<const uint8_t> bytes = mapping->bytes();
    RunOfRecords run{&p, &screen, bytes.data(),
                     static_cast<uint32_t>(std::min<uint64_t>(progress.recordsLeft, bytes.size() / length)), length,
                     buffers.record().data()};
    if (run.records == 0) return;  // the file ends inside the next record
    const bool whole = RunOverMappedBytes(TestRun, &run);
    offset += run.done * length;
    progress.recordsLeft -= run.done;
    // A file cut short reads as zeros up to the end of its last page: a
    // record it no longer holds whole is left to the reads, which find it short.
    if (run.damage && !StillHeld(p.dos, handle, uint64_t{offset} + length)) {
      run.damage = 0;
      p.DamageFlags &= ~RecordDamageMask;
    }
    if (run.damage || !whole) {
      progress.damage = run.damage;
      return;
    }
    if (progress.recordsLeft == 0)
      endMark = bytes.size() > size_t{run.records} * length ? bytes[size_t{run.records} * length] == kEofMark
                                                            : EndMarkAt(p.dos, handle, offset);
  }
}

// Tests the records left through reads in chunks from `offset` on; each
// chunk begins with the partial record the one before ended with.
void TestRead(Program& p, const Screen& screen, uint32_t length, RecordPassBuffers& buffers, uint32_t offset,
              Progress& progress, std::optional<bool>& endMark) {
  const DosHandle handle = p.file.inputHandle;
  uint32_t position = 0;
  p.dos.Seek(handle, offset, SeekFrom::kStart, position);
  std::vector<uint8_t>& chunk = buffers.chunk();
  uint64_t stillNeeded = uint64_t{progress.recordsLeft} * length + 1;  // the records and the mark
  size_t held = 0;
  while (true) {
    const size_t room = static_cast<size_t>(std::min<uint64_t>(chunk.size() - held, stillNeeded));
    uint32_t got = 0;
    if (room > 0 && p.dos.Read(handle, std::span(chunk).subspan(held, room), got) != kDosOk) got = 0;
    stillNeeded -= got;
    held += got;
    // Records of length 0 take no bytes: all of them are whole at once.
    const uint32_t records =
        static_cast<uint32_t>(std::min<uint64_t>(length == 0 ? progress.recordsLeft : held / length, progress.recordsLeft));
    if (records == 0) break;
    RunOfRecords run{&p, &screen, chunk.data(), records, length, nullptr};
    TestRun(&run);
    progress.recordsLeft -= records;
    if ((progress.damage = run.damage) != 0) return;
    const size_t used = size_t{records} * length;
    std::memmove(chunk.data(), chunk.data() + used, held - used);
    held -= used;
  }
  // With every record read, what is held now is what followed the last one.
  if (progress.recordsLeft == 0) endMark = held > 0 && chunk[0] == kEofMark;
}

}  // namespace

RecordPassBuffers::RecordPassBuffers(size_t chunkSize) : chunkSize_(chunkSize) { Reserve(chunkSize, 1); }

void RecordPassBuffers::Reserve(size_t bytes, size_t recordLength) {
  if (chunk_.size() < bytes) chunk_.assign(bytes, 0);
  if (record_.size() < recordLength) record_.assign(recordLength, 0);
}

uint32_t CheckModeRecordPass(Program& p, RecordPassBuffers& buffers) {
  if (!p.State(HeaderValid)) return 0;
  p.dos.ClearCriticalError();
  p.DamageFlags &= ~(RecordDamageMask | EofInRecords);
  const DbfHeader& header = p.file.workingHeader;
  const uint32_t count = header.recordCount;
  if (count == 0) return 0;
  const uint32_t length = header.recordLength;

  // A chunk always has room for a carried partial record and a whole one.
  buffers.Reserve(std::max<size_t>(buffers.chunkSize(), 2 * size_t{length} + 1), std::max<size_t>(length, 1));
  const Screen screen(CheckRecordRules(p), uint64_t{count} * length);
  Progress progress{count, 0};
  uint32_t offset = header.headerLength;
  std::optional<bool> endMark;
  if (uint64_t{count} * length >= kStripeWorthBytes) TestMapped(p, screen, length, buffers, offset, progress, endMark);
  if (progress.damage) return progress.damage;
  if (progress.recordsLeft > 0) TestRead(p, screen, length, buffers, offset, progress, endMark);
  if (progress.damage) return progress.damage;
  if (progress.recordsLeft > 0) p.DamageFlags |= DataAreaShort;
  else if (!endMark.value_or(false)) p.dos.ConsoleWrite("Warning: No DBF end of file marker present in file,");
  if (p.dos.CriticalError()) p.DamageFlags |= DataAreaShort;
  uint32_t position = 0;
  p.dos.Seek(p.file.inputHandle, 0, SeekFrom::kStart, position);
  return p.DamageFlags & ~(DeletedSeen | NoMemoFile);
}

}  // namespace vornhelm
