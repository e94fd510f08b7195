// FindFirstBadRecord and FindChkdskMatch: where the good data stops, and
// whether a recovery file of CHKDSK or fsck.fat continues it.
#include <algorithm>
#include <vector>

#include "access/working_file.h"
#include "program/program.h"
#include "dbf/window_write_back.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/diagnosis_host.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/record_walker.h"
#include "diagnosis/recovery_files.h"

namespace vornhelm {

namespace {

// The bytes of record `b` that lie before a cluster boundary, when one falls
// inside it: g in 0..R - 1.
int32_t BytesBeforeBoundary(int32_t b, int32_t r, int32_t h, int32_t k, int32_t& record) {
  auto end = [&](int32_t n) { return n * r + h; };
  record = b;
  if (b != 0 && end(b) % k <= r) return r - end(b) % k;
  record = b - 1;
  if (end(record) % k < r) return r - end(record) % k;
  // No boundary inside either record: join at the start of the damaged one.
  return 0;
}

}  // namespace

namespace {

// Where a walk over the counted records that stops at the first bad one ends.
struct FirstBadWalk {
  RecordWalkEnd end = RecordWalkEnd::kAllWalked;
  uint32_t walked = 0;
};

// The visitor of that walk: true for a record that passes; for a bad one,
// the flags CheckRecord leaves (CheckRecordBytes leaves none) and the
// position of its first bad byte.
bool PassesOrNoted(Program& p, const uint8_t* bytes, bool byBytes) {
  if ((byBytes ? CheckRecordBytes(p, bytes) : CheckRecord(p, bytes)) == 0) return true;
  const DbfHeader& h = p.file.workingHeader;
  p.diagnosis.errorPosition =
      h.recordLength > p.shell.clusterSize ? static_cast<uint16_t>(FindBadBytePosition(p, bytes)) : 0;
  return false;
}

FirstBadWalk Walk(Program& p, bool byBytes) {
  const DbfHeader& h = p.file.workingHeader;
  const RecordRules rules = CheckRecordRules(p);
  RecordPassBuffers buffers;
  WorkingFile file(p);
  const RecordWalkResult walk = WalkRecords(file, {h.headerLength, h.recordLength, h.recordCount, true}, rules,
                                            buffers, [&p, byBytes](uint32_t, const uint8_t* bytes) {
                                              return PassesOrNoted(p, bytes, byBytes);
                                            });
  return {walk.end, walk.walked};
}

// The same from the diagnosis's record pass, which walked the same records
// with both tests: only the bad record is read again (zeros past the end of
// the file, as the walk makes it whole) and checked, so that the flags it
// leaves are the walk's. Anything unexpected walks after all.
FirstBadWalk FromScan(Program& p, const ScanOutcome& known, bool byBytes) {
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t bad = byBytes ? known.firstBytesBad : p.diagnosis.firstBadRecord;
  if (bad == 0) return {known.fileEnded ? RecordWalkEnd::kFileEnded : RecordWalkEnd::kAllWalked, known.walked};
  const uint64_t at = h.headerLength + uint64_t{bad - 1} * h.recordLength;
  std::vector<uint8_t> bytes(h.recordLength, 0);
  if (h.recordLength == 0 || at > UINT32_MAX || !WorkingFile(p).Read(static_cast<uint32_t>(at), bytes).ok() ||
      PassesOrNoted(p, bytes.data(), byBytes))
    return Walk(p, byBytes);
  return {RecordWalkEnd::kStopped, bad - 1};
}

}  // namespace

uint32_t FindFirstBadRecord(Program& p, DiagnosisHost& host, bool byBytes, const ScanOutcome* known) {
  if (!p.State(HeaderValid)) {
    p.ui.MessageBox("Header invalid, operation aborted");
    return 0;
  }
  p.ui.StatusLine("checking for error in file");
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t first = h.headerLength + 1u;
  uint32_t record = 0;
  {
    RecordPassLayout layout(host);
    // The walk reads the file: the window's changes go there first.
    WriteBackWindow(p, false);
    host.ViewAt(first);
    const FirstBadWalk walk = known ? FromScan(p, *known, byBytes) : Walk(p, byBytes);
    // A file that ends early still gives a number: that of the record at
    // which it ended, the first one missing. The view stands on the bad
    // record, or on the last one the file holds.
    if (walk.end == RecordWalkEnd::kStopped || walk.end == RecordWalkEnd::kFileEnded) record = walk.walked + 1;
    const uint32_t shown = walk.end == RecordWalkEnd::kStopped ? walk.walked : walk.walked - (walk.walked > 0);
    if (record != 0) host.ViewMovedTo(first + shown * h.recordLength);
    else host.ViewAt(first);
  }
  host.Redraw();
  p.ui.StatusLine("");
  return record;
}

int FindChkdskMatch(Program& p, DiagnosisHost& host, const ScanOutcome* known) {
  p.ui.StatusLine("Checking CHKDSK files..");
  const int32_t k = p.shell.clusterSize;
  if (k <= 0) {
    p.ui.StatusLine("");
    return 0;
  }
  std::vector<uint8_t> cluster(static_cast<size_t>(k), 0);
  // CHKDSK files are files: a host folder has no boot sector to read again,
  // and its refusal would be a box to wave away at every diagnosis.
  if (p.Option(kOptRereadDisk) && !p.dos.IsRemote(p.shell.currentDrive) && host.RereadDisk() != 0) return 0;

  const int32_t r = p.file.workingHeader.recordLength;
  const int32_t h = p.file.workingHeader.headerLength;
  int32_t b = static_cast<int32_t>(FindFirstBadRecord(p, host, true, known));
  int32_t g = BytesBeforeBoundary(b, r, h, k, b);
  const int32_t errorPosition = p.diagnosis.errorPosition;
  if (r > k && errorPosition != 0 && g > errorPosition) {
    while (g > errorPosition) g -= k;
    if (g < 0) g = r - (b * r + h) % k;
  }
  p.view.position = static_cast<uint32_t>((b - 1) * r + h + g);

  int result = 0;
  ForEachRecoveryFile(p.dos, p.shell.rootPath, [&](const std::string& name) {
    DosHandle handle = 0;
    if (p.dos.Open(name, OpenMode::kRead, handle) != kDosOk) return false;
    std::fill(cluster.begin(), cluster.end(), 0);
    // A recovery file that cannot be read matches nothing. It is only read,
    // so its close cannot lose anything.
    uint32_t got = 0;
    if (p.dos.Read(handle, cluster, got) != kDosOk || got < static_cast<uint32_t>(k)) {
      (void)p.dos.Close(handle);
      return false;
    }
    const bool fits = CheckRecordSlice(p, cluster.data(), g, g + k) == 0;
    (void)p.dos.Close(handle);
    if (fits) result = 1;
    return !fits;
  });
  p.ui.StatusLine("");
  return result;
}

}  // namespace vornhelm
