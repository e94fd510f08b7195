#include "app/record_pass.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "dbf/data_file_access.h"
#include "dos/faulty_dos.h"
#include "dos/forwarding_dos.h"
#include "dos/host_drive.h"
#include "testing/host_tools.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

constexpr const char* kNoEndMark = "Warning: No DBF end of file marker present in file,";

// Chunk sizes that put the chunk boundaries in many places, down to one
// that holds little more than a record.
constexpr size_t kChunkSizes[] = {16, 64, 100, 300, 16384, kRecordPassChunk};

struct PassResult {
  uint32_t damage = 0;
  std::string console;
};

// Opens T.DBF through `dos` and loads its header as check mode does.
void OpenForCheckMode(Program& p, Dos& dos, size_t size) {
  p.shell.inputFileName = "T.DBF";
  p.memo.buffer.assign(2048, 0);
  EXPECT_EQ(dos.Open("T.DBF", OpenMode::kRead, p.file.inputHandle), kDosOk);
  p.file.workHandle = p.file.inputHandle;
  p.file.fileSize = static_cast<uint32_t>(size);
  EXPECT_EQ(LoadHeader(p, LoadMode::kCheck), 0);
}

// Loads the header of T.DBF as check mode does and runs the record pass
// over `dos` with chunks of `chunkSize` bytes. `failReadsAfter` > 0 fails
// every read after that many reads of the data area.
PassResult RunPass(const std::vector<uint8_t>& table, size_t chunkSize, int failReadsAfter = 0) {
  TestProgram t;
  t.Put("T.DBF", table);
  FaultyDos faulty(t.dos);
  Program p(faulty, t.ui);
  p.shell = t.p.shell;
  OpenForCheckMode(p, faulty, table.size());
  if (failReadsAfter > 0)
    faulty.FailNth(FaultyDos::Call::kRead, faulty.Calls(FaultyDos::Call::kRead) + failReadsAfter + 1,
                   kDosReadFault, true);
  RecordPassBuffers buffers(chunkSize);
  t.console.clear();
  return {CheckModeRecordPass(p, buffers), t.console};
}

// NAME C 20, QTY N 5: records of 26 bytes; `rows` sound ones, every
// seventh deleted, added to `t`.
TableBuilder Items(int rows, TableBuilder t = TableBuilder().Field("NAME", 'C', 20).Field("QTY", 'N', 5)) {
  for (int i = 0; i < rows; ++i) t.Row({"item " + std::to_string(i), std::to_string(i % 1000)}, i % 7 ? ' ' : '*');
  return t;
}

// One C field of width 1: records of 2 bytes, so that a chunk holds
// thousands of them; `rows` deleted ones added to `t`.
TableBuilder Deleted(int rows, TableBuilder t = TableBuilder().Field("F", 'C', 1)) {
  for (int i = 0; i < rows; ++i) t.Row({"x"}, '*');
  return t;
}

// Cuts the host file to `cutTo` bytes right after the `cutAt`-th mapping
// of it is made (never when 0), as another program could while the pass runs.
class CuttingDos : public ForwardingDos {
 public:
  CuttingDos(Dos& inner, std::string hostPath, int cutAt, off_t cutTo)
      : ForwardingDos(inner), hostPath_(std::move(hostPath)), cutAt_(cutAt), cutTo_(cutTo) {}
  int MapForRead(DosHandle h, uint32_t offset, uint32_t length, std::unique_ptr<FileMapping>& out) override {
    const int r = inner_.MapForRead(h, offset, length, out);
    if (r == kDosOk && ++maps == cutAt_) {
      EXPECT_EQ(::truncate(hostPath_.c_str(), cutTo_), 0);
    }
    return r;
  }
  int maps = 0;

 private:
  std::string hostPath_;
  int cutAt_;
  off_t cutTo_;
};

struct HostPassResult : PassResult {
  int maps = 0;
};

// The record pass over T.DBF in a host folder, where the records are read
// in place through mapped windows of `window` bytes; the file is cut to
// `cutTo` bytes after the `cutAt`-th mapping (never when 0).
HostPassResult RunHostPass(const std::vector<uint8_t>& table, size_t chunkSize, size_t window, int cutAt = 0,
                           off_t cutTo = 0) {
  TempDir dir;
  WriteBytes(dir / "T.DBF", table);
  DriveTable host;
  host.Map('C', std::make_unique<HostDrive>(dir.path().string()));
  HostPassResult result;
  host.CaptureConsole(&result.console, "");
  CuttingDos dos(host, (dir / "T.DBF").string(), cutAt, cutTo);
  FakeUi ui;
  Program p(dos, ui);
  OpenForCheckMode(p, dos, table.size());
  RecordPassBuffers buffers(chunkSize, window);
  result.console.clear();
  result.damage = CheckModeRecordPass(p, buffers);
  result.maps = dos.maps;
  return result;
}

struct PassCase {
  const char* what;
  std::vector<uint8_t> table;
  uint32_t damage;
  bool endMarkWarning;
};

TEST(CheckModeRecordPass, SameVerdictWhereverTheChunksEnd) {
  auto cutMidRecord = Items(40).Build();
  cutMidRecord.resize(cutMidRecord.size() - 14);  // the mark and half of the last record
  auto cutAtRecord = Items(40).NoEofMark().Build();
  cutAtRecord.resize(cutAtRecord.size() - 26);
  auto markInRecords = Items(30).Row({"eof", "1"}, '\x1a').Build();
  const PassCase cases[] = {
      {"sound, deleted records among them", Items(40).Build(), 0, false},
      {"sound, four records of 16 bytes and the mark", TableBuilder().Field("A", 'C', 15).Row({"a"}).Row({"b"})
           .Row({"c"}).Row({"d"}).Build(), 0, false},
      {"no end mark", Items(40).NoEofMark().Build(), 0, true},
      {"bad first record", TableBuilder().Field("NAME", 'C', 20).Field("QTY", 'N', 5).Row({"x", "1x"})
           .Row({"y", "2"}).Build(), BadFieldData, false},
      {"bad record in the middle", Items(20).Row({"\x01", "1"}).Row({"more", "2"}).Build(), BadCharData, false},
      {"first of two bad records counts", Items(20).Row({"a", "1x5"}).Row({"\x01", "1"}).Build(), BadFieldData,
       false},
      {"bad last record, no end mark", Items(33).Row({"bad", "1x"}).NoEofMark().Build(), BadFieldData, false},
      {"bad deletion flag", Items(25).Row({"flag", "1"}, '#').Build(), BadDeleteFlag, false},
      {"end mark as a deletion flag", markInRecords, EofInRecords, false},
      {"data ends inside a record", cutMidRecord, CountTooLarge | DataAreaShort, false},
      {"data ends on a record boundary", cutAtRecord, CountTooLarge | DataAreaShort, false},
      {"thousands of deleted records in one chunk", Deleted(9000).Build(), 0, false},
      {"bad record behind thousands of deleted ones", Deleted(6000).Row({"\x02"}).Build(), BadCharData, false},
      {"bad record among thousands of deleted ones", Deleted(3000, Deleted(3000).Row({"\x02"})).Build(),
       BadCharData, false},
  };
  for (const PassCase& c : cases) {
    for (const size_t chunkSize : kChunkSizes) {
      const PassResult r = RunPass(c.table, chunkSize);
      EXPECT_EQ(r.damage, c.damage) << c.what << ", chunks of " << chunkSize;
      EXPECT_EQ(r.console, c.endMarkWarning ? kNoEndMark : "") << c.what << ", chunks of " << chunkSize;
    }
    // Host files read in place, the window ends in many places too.
    for (const size_t window : {64, 300, 4096}) {
      const HostPassResult r = RunHostPass(c.table, 16, window);
      EXPECT_GT(r.maps, 0) << c.what << ", windows of " << window;
      EXPECT_EQ(r.damage, c.damage) << c.what << ", windows of " << window;
      EXPECT_EQ(r.console, c.endMarkWarning ? kNoEndMark : "") << c.what << ", windows of " << window;
    }
  }
}

TEST(CheckModeRecordPass, RecordsOfLengthZero) {
  // dBASE II allows a record length of 0. With fields of width 0 every
  // record is empty and sound, and the byte after the header is the end
  // mark; with a field that runs past the record, the first one is bad.
  const auto empty =
      TableBuilder().Version(0x02).Field("A", 'C', 0).Field("B", 'C', 0).RecordCount(500).RecordLength(0);
  const auto overrun =
      TableBuilder().Version(0x02).Field("A", 'C', 1).Field("B", 'C', 1).RecordCount(500).RecordLength(0);
  for (const size_t chunkSize : kChunkSizes) {
    const PassResult sound = RunPass(empty.BuildDbase2(), chunkSize);
    EXPECT_EQ(sound.damage, 0u) << chunkSize;
    EXPECT_EQ(sound.console, "") << chunkSize;
    EXPECT_EQ(RunPass(overrun.BuildDbase2(), chunkSize).damage, BadCharData) << chunkSize;
  }
}

TEST(CheckModeRecordPass, ReadFaultEndsTheDataArea) {
  // The second read of the data area fails: the records read before it are
  // tested, and the table counts as short; a bad record among those read
  // first is reported as such.
  const PassResult sound = RunPass(Items(40).Build(), 300, 1);
  EXPECT_EQ(sound.damage, DataAreaShort);
  EXPECT_EQ(sound.console, "");
  const PassResult bad = RunPass(Items(40, Items(2).Row({"\x01", "1"})).Build(), 300, 1);
  EXPECT_EQ(bad.damage, BadCharData);
}

TEST(CheckModeRecordPass, FileCutShortUnderMappedWindows) {
  // Another program cuts the table while its records are read in place: the
  // bytes the mapping held fault or read as zeros. The pass goes on reading,
  // finds the data area short and says so; a bad record the file still holds
  // is still the verdict.
  const auto sound = Items(40000).Build();  // about 1 MB
  const auto bad = Items(40000, Items(100).Row({"\x01", "1"})).Build();
  const size_t window = 64u << 10;
  struct Case {
    const char* what;
    const std::vector<uint8_t>& table;
    int cutAt;
    off_t cutTo;
    uint32_t damage;
  } cases[] = {
      {"to nothing, in the first window", sound, 1, 0, DataAreaShort},
      {"inside the header's page", sound, 1, 100, DataAreaShort},
      {"in the first window, mid-page", sound, 1, 4096 * 3 + 7, DataAreaShort},
      // 2,520 records of 26 bytes behind a header of 97: the window ends at
      // 65,617, so this cut leaves zeros and no fault in its last page.
      {"in the last page of the first window", sound, 1, 65600, DataAreaShort},
      {"in a later window", sound, 3, static_cast<off_t>(window * 2 + 1000), DataAreaShort},
      {"to half, in the second window", sound, 2, static_cast<off_t>(sound.size() / 2), DataAreaShort},
      {"behind a bad record, in its window", bad, 1, 30000, BadCharData},
  };
  for (const Case& c : cases) {
    const HostPassResult r = RunHostPass(c.table, 16u << 10, window, c.cutAt, c.cutTo);
    EXPECT_GE(r.maps, c.cutAt) << c.what;
    EXPECT_EQ(r.damage, c.damage) << c.what;
    EXPECT_EQ(r.console, "") << c.what;
  }
}

}  // namespace
}  // namespace vornhelm
