#include "app/record_pass.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <system_error>

#include "program/program.h"
#include "app/helper_thread.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/records_past_count.h"

namespace vornhelm {

namespace {

// How many doubtful records the quick test lists per chunk before it leaves
// the rest of the chunk to the full test; keeps the list small whatever the
// record length.
constexpr size_t kFullTestListSize = 4096;

// Reads the data area chunk by chunk; each chunk begins with the partial
// record the one before ended with, so records are whole and in order.
class ChunkReader {
 public:
  ChunkReader(Dos& dos, DosHandle handle, uint32_t count, uint32_t length)
      : dos_(dos), handle_(handle), length_(length), recordsLeft_(count),
        stillNeeded_(uint64_t{count} * length + 1) {}  // the records and the end-of-file mark

  // Fills `into` with what follows `before` (null for the first chunk).
  // False when it holds no whole record: the records are all read, or the
  // file (or a read) ended first.
  bool Fill(RecordChunk& into, const RecordChunk* before) {
    size_t carry = 0;
    if (before) {
      const size_t used = size_t{before->records} * length_;
      carry = before->held - used;
      std::memcpy(into.bytes.data(), before->bytes.data() + used, carry);
    }
    const size_t room = std::min<uint64_t>(into.bytes.size() - carry, stillNeeded_);
    uint32_t got = 0;
    if (room > 0 && dos_.Read(handle_, std::span(into.bytes).subspan(carry, room), got) != kDosOk) got = 0;
    stillNeeded_ -= got;
    into.held = carry + got;
    // Records of length 0 take no bytes: all of them are whole at once.
    const uint64_t whole = length_ == 0 ? recordsLeft_ : into.held / length_;
    into.records = static_cast<uint32_t>(std::min<uint64_t>(whole, recordsLeft_));
    recordsLeft_ -= into.records;
    return into.records > 0;
  }

  uint32_t recordsLeft() const { return recordsLeft_; }

 private:
  Dos& dos_;
  DosHandle handle_;
  uint32_t length_;
  uint32_t recordsLeft_;
  uint64_t stillNeeded_;
};

const uint8_t* RecordAt(const RecordChunk& c, uint32_t index, uint32_t length) {
  return c.bytes.data() + size_t{index} * length;
}

bool PassesQuickTest(const RecordRules& rules, const uint8_t* record) {
  return rules.quickUsable && record[0] == ' ' && QuickRecordPass(rules, record);
}

// Lists the records the quick test cannot pass. Touches nothing but the
// chunk, so that it can run beside the reading.
void QuickTest(const RecordRules& rules, RecordChunk& c) {
  const uint32_t length = rules.recordLength;
  c.needFullTest.clear();
  uint32_t i = 0;
  for (; i < c.records; ++i) {
    if (PassesQuickTest(rules, RecordAt(c, i, length))) continue;
    if (c.needFullTest.size() == kFullTestListSize) break;
    c.needFullTest.push_back(i);
  }
  c.quickTested = i;
}

// The full test of the listed records, in file order, then of the records
// the quick test did not reach: the damage of the first damaged one, or 0.
uint32_t FullTest(Program& p, const RecordRules& rules, const RecordChunk& c) {
  const uint32_t length = rules.recordLength;
  for (const uint32_t i : c.needFullTest)
    if (const uint32_t damage = CheckRecord(p, RecordAt(c, i, length))) return damage;
  for (uint32_t i = c.quickTested; i < c.records; ++i) {
    const uint8_t* record = RecordAt(c, i, length);
    if (PassesQuickTest(rules, record)) continue;
    if (const uint32_t damage = CheckRecord(p, record)) return damage;
  }
  return 0;
}

// Tests every record: the damage of the first damaged one, or 0 with
// DataAreaShort set when the records end early. Each chunk is quick-tested
// (on the helper when there is one) while the next is read.
uint32_t TestRecords(Program& p, const RecordRules& rules, ChunkReader& reader,
                     RecordPassBuffers& buffers, HelperThread* helper) {
  auto startQuickTest = [&](RecordChunk& c) {
    if (helper) helper->Start([&rules, &c] { QuickTest(rules, c); });
    else QuickTest(rules, c);
  };
  auto awaitQuickTest = [&] {
    if (helper) helper->Wait();
  };
  RecordChunk* current = &buffers.chunk(0);
  RecordChunk* next = &buffers.chunk(1);
  bool more = reader.Fill(*current, nullptr);
  if (more) startQuickTest(*current);
  while (more) {
    more = reader.Fill(*next, current);
    awaitQuickTest();
    if (more) startQuickTest(*next);
    if (const uint32_t damage = FullTest(p, rules, *current)) {
      if (more) awaitQuickTest();
      return damage;
    }
    std::swap(current, next);
  }
  if (reader.recordsLeft() > 0) {
    p.DamageFlags |= DataAreaShort;
    return 0;
  }
  // `current` now holds what followed the last record: the end-of-file mark, if any.
  if (current->held == 0 || current->bytes[0] != kEofMark)
    p.dos.ConsoleWrite("Warning: No DBF end of file marker present in file,");
  return 0;
}

}  // namespace

RecordPassBuffers::RecordPassBuffers(size_t chunkSize) : chunkSize_(chunkSize) { Reserve(chunkSize); }

RecordPassBuffers::~RecordPassBuffers() = default;

void RecordPassBuffers::Reserve(size_t bytes) {
  for (RecordChunk& c : chunks_) {
    if (c.bytes.size() < bytes) c.bytes.assign(bytes, 0);
    c.needFullTest.reserve(kFullTestListSize);
  }
}

HelperThread* RecordPassBuffers::Helper() {
  if (!helper_ && !helperFailed_) {
    try {
      helper_ = std::make_unique<HelperThread>();
    } catch (const std::system_error&) {
      helperFailed_ = true;  // the pass runs on this thread alone
    }
  }
  return helper_.get();
}

uint32_t CheckModeRecordPass(Program& p, RecordPassBuffers& buffers) {
  if (!p.State(HeaderValid)) return 0;
  p.dos.ClearCriticalError();
  p.DamageFlags &= ~(RecordDamageMask | EofInRecords);
  const DbfHeader& header = p.file.workingHeader;
  const uint32_t count = header.recordCount;
  if (count == 0) return 0;
  const uint32_t length = header.recordLength;
  const DosHandle handle = p.file.inputHandle;
  uint32_t position = 0;
  p.dos.Seek(handle, header.headerLength, SeekFrom::kStart, position);

  // A chunk always has room for a carried partial record and a whole one.
  buffers.Reserve(std::max<size_t>(buffers.chunkSize(), 2 * size_t{length} + 1));
  // A copy of its own, so the helper reads nothing the full test might change.
  const RecordRules rules = CheckRecordRules(p);
  const bool worthAHelper = rules.quickUsable && uint64_t{count} * length > buffers.chunkSize();
  ChunkReader reader(p.dos, handle, count, length);
  if (const uint32_t damage = TestRecords(p, rules, reader, buffers, worthAHelper ? buffers.Helper() : nullptr))
    return damage;
  if (p.dos.CriticalError()) p.DamageFlags |= DataAreaShort;
  TestRecordsPastCount(p);
  p.dos.Seek(handle, 0, SeekFrom::kStart, position);
  return p.DamageFlags & ~(DeletedSeen | NoMemoFile);
}

}  // namespace vornhelm
