#include "app/record_pass.h"

#include <gtest/gtest.h>


#include "dbf/data_file_access.h"
#include "dos/faulty_dos.h"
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

// Loads the header of T.DBF as check mode does and runs the record pass
// over `dos` with chunks of `chunkSize` bytes. `failReadsAfter` > 0 fails
// every read after that many reads of the data area.
PassResult RunPass(const std::vector<uint8_t>& table, size_t chunkSize, int failReadsAfter = 0) {
  TestProgram t;
  t.Put("T.DBF", table);
  FaultyDos faulty(t.dos);
  Program p(faulty, t.ui);
  p.shell = t.p.shell;
  p.shell.inputFileName = "T.DBF";
  p.memo.buffer.assign(2048, 0);
  EXPECT_EQ(faulty.Open("T.DBF", OpenMode::kRead, p.file.inputHandle), kDosOk);
  p.file.workHandle = p.file.inputHandle;
  p.file.fileSize = static_cast<uint32_t>(table.size());
  EXPECT_EQ(LoadHeader(p, LoadMode::kCheck), 0);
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

}  // namespace
}  // namespace vornhelm
