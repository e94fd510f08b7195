// The repairs --repair makes by itself, judged by the bytes they leave and
// what they say: counts from the pattern, bad records in step, the memo
// header, the fields listed, the undo file, copies whole or absent.
#include "app/batch_steps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/batch_repair.h"
#include "app/undo_file.h"
#include "dos/faulty_dos.h"
#include "testing/memo_table.h"

namespace vornhelm {
namespace {

// Six records of NAME C6 and QTY N4: each case below damages these bytes, and the copies a repair
// should yield are rebuilt from them.
TableBuilder Sound() {
  TableBuilder t;
  t.Field("NAME", 'C', 6).Field("QTY", 'N', 4);
  for (int i = 0; i < 6; ++i) t.Row({"item" + std::to_string(i), std::to_string(i)});
  return t;
}

// The offset of record r, counted from 1: the header length plus r - 1 record lengths, so record 3
// starts two records past the header.
size_t RecordAt(int r) { return Sound().ComputedHeaderLength() + (r - 1) * Sound().ComputedRecordLength(); }

// Overwrites bytes from `at`, growing the table when the text runs past its end.
std::vector<uint8_t> With(std::vector<uint8_t> bytes, size_t at, const std::string& text) {
  if (at + text.size() > bytes.size()) bytes.resize(at + text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(at));
  return bytes;
}

std::vector<uint8_t> Plus(std::vector<uint8_t> bytes, const std::string& tail) {
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// Repairs in place, or into copies under OUT, and returns BatchRepair's exit status; error text
// goes to the console so that a failing expectation shows it.
int Repair(TestProgram& t, std::vector<std::string> names, bool inPlace, bool json = false) {
  RepairOptions o;
  if (inPlace) o.inPlace = true;
  else o.outputDirectory = "OUT";
  o.json = json;
  o.error = [&t](std::string_view text) { t.console += std::string(text) + "\n"; };
  return BatchRepair(t.p, names, o);
}

TEST(BatchSteps, CountsTheRecordsThatMatchNotTheRecordsThatFit) {
  struct Case {
    const char* what;
    std::vector<uint8_t> table;
    int code;
    std::vector<uint8_t> copy;  // empty when none may be written
  };
  const Case cases[] = {
      {"end-mark slack behind a count one too large", Plus(Sound().RecordCount(7).Build(), std::string(24, '\x1a')), 0,
       Plus(Sound().Build(), std::string(24, '\x1a'))},
      {"garbage shorter than a record behind the end mark", Plus(Sound().RecordCount(7).Build(), "\x01\x02junk"), 0,
       Plus(Sound().Build(), "\x01\x02junk")},
      {"a bad record with whole records behind it", With(Sound().RecordCount(9).Build(), RecordAt(3), "!"), 1, {}},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.drive->MakeDirectory({"OUT"});
    t.Put("T.DBF", c.table);
    EXPECT_EQ(Repair(t, {"T.DBF"}, false), c.code) << c.what << "\n" << t.console;
    const std::vector<uint8_t>* copy = t.drive->FileBytes({"OUT", "T.DBF"});
    // An empty expected copy means that no copy may be written at all.
    if (c.copy.empty()) {
      EXPECT_EQ(copy, nullptr) << c.what;
    } else if (copy) {
      EXPECT_EQ(*copy, c.copy) << c.what << "\n" << t.console;
    } else {
      ADD_FAILURE() << c.what << ": no copy\n" << t.console;
    }
  }
}

TEST(BatchSteps, ListsEveryFieldItChangedFromTheBytes) {
  TestProgram t;
  t.drive->MakeDirectory({"OUT"});
  // A NUL at offset 7 of record 2 falls on the first byte of QTY, behind the delete flag and the
  // six bytes of NAME, and 0x7F replaces the delete flag of record 3.
  const auto damaged = With(With(Sound().Build(), RecordAt(2) + 7, std::string("\0", 1)), RecordAt(3), "\x7f");
  t.Put("T.DBF", damaged);
  EXPECT_EQ(Repair(t, {"T.DBF"}, false), 0) << t.console;
  // Field bytes are shown in printable form, so the NUL reads as \x00.
  EXPECT_NE(t.console.find(" Changed record 2, field QTY: \"\\x00  1\" -> \"   1\"\n"
                           " Changed record 3, field DELETEFLAG: \"\\x7F\" -> \" \"\n"),
            std::string::npos)
      << t.console;

  // A fresh program repeats the repair with JSON output so the two runs do not share console text.
  TestProgram j;
  j.drive->MakeDirectory({"OUT"});
  j.Put("T.DBF", damaged);
  EXPECT_EQ(Repair(j, {"T.DBF"}, false, true), 0);
  EXPECT_NE(j.console.find(R"("result":"repaired",)"), std::string::npos) << j.console;
  EXPECT_NE(j.console.find(R"("after":{"path":"OUT/T.DBF","dialect":"dbase3","verdict":"ok")"), std::string::npos) << j.console;
  EXPECT_NE(j.console.find(R"("changes":[{"record":2,"field":"QTY","before":"\\x00  1","after":"   1"},)"
                           R"({"record":3,"field":"DELETEFLAG","before":"\\x7F","after":" "}])"),
            std::string::npos)
      << j.console;
  // In JSON mode the table's one line is all that is printed: Summary writes its line only in text
  // mode.
  EXPECT_EQ(std::count(j.console.begin(), j.console.end(), '\n'), 1) << j.console;
}

TEST(BatchSteps, InPlaceRepairsCanBeUndoneByteForByte) {
  // A count too large and a memo header that lost its next free block.
  const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kFoxPro, 64, {"first note", "second"});
  std::vector<uint8_t> memoBytes = memo.bytes;
  std::fill(memoBytes.begin(), memoBytes.begin() + 4, 0);
  MemoTable m(0xF5, memoBytes, {MemoPointerText(memo.blocks[0]), MemoPointerText(memo.blocks[1])});
  std::vector<uint8_t> table = m.t.FileBytes("T.DBF");
  // Byte 4 of the table header is where the record count is changed to 5 for a table with two memo
  // records.
  table[4] = 5;
  m.t.Put("T.DBF", table);
  EXPECT_EQ(Repair(m.t, {"T.DBF"}, true), 0) << m.t.console;
  EXPECT_NE(m.t.console.find(" Undo file: T.undo (vornhelm --undo T.undo puts the bytes back)\n"), std::string::npos)
      << m.t.console;
  EXPECT_NE(m.t.FileBytes("T.DBF"), table);
  EXPECT_NE(m.t.FileBytes("T.FPT"), memoBytes);
  std::string said;
  // The undo puts back both the table and the memo file exactly as they were before the repair.
  EXPECT_EQ(RunUndo(m.t.dos, "T.undo", said), 0) << said;
  EXPECT_EQ(m.t.FileBytes("T.DBF"), table);
  EXPECT_EQ(m.t.FileBytes("T.FPT"), memoBytes);

  // Repaired again, then changed by someone else: the undo refuses.
  ASSERT_EQ(m.t.dos.Delete("T.undo"), kDosOk);
  EXPECT_EQ(Repair(m.t, {"T.DBF"}, true), 0) << m.t.console;
  std::vector<uint8_t> changed = m.t.FileBytes("T.DBF");
  // A byte changed after the second repair makes RunUndo refuse with status 1 and leave the table
  // as it found it.
  changed[4] = 9;
  m.t.Put("T.DBF", changed);
  EXPECT_EQ(RunUndo(m.t.dos, "T.undo", said), 1) << said;
  EXPECT_EQ(m.t.FileBytes("T.DBF"), changed);
}

TEST(BatchSteps, ACountResetPastAStrayMarkClearsItWhenEofRemovalWouldFollow) {
  // A count of 9 over six records, with an end mark on record 3's delete flag: records 4 to 6
  // follow the stray mark.
  const auto marked = With(Sound().RecordCount(9).Build(), RecordAt(3), "\x1a");
  auto noEndMark = marked;
  // The file's last byte becomes 'x', so no end mark remains behind the records.
  noEndMark.back() = 'x';
  struct Case {
    const char* what;
    std::vector<uint8_t> table;
    int code;
    std::string said;  // from the first "Done:" on
    std::vector<uint8_t> after;
  };
  const Case cases[] = {
      {"one stray mark", marked, 0,
       " Done: Reset record count: Record count set to 6.\n"
       " Done: EOF removal: 1 EOF's eliminated from file.\n"
       " Changed record 3, field DELETEFLAG: \"\\x1A\" -> \" \"\n",
       Sound().Build()},
      // A mark on the first record does not stop the count; it goes too.
      {"marks on the first record and a later one", With(marked, RecordAt(1), "\x1a"), 0,
       " Done: Reset record count: Record count set to 6.\n"
       " Done: EOF removal: 2 EOF's eliminated from file.\n"
       " Changed record 1, field DELETEFLAG: \"\\x1A\" -> \" \"\n"
       " Changed record 3, field DELETEFLAG: \"\\x1A\" -> \" \"\n",
       Sound().Build()},
      // No end mark behind the records: the diagnosis would not send EOF
      // removal, so the count alone is set and a person is asked.
      {"no end mark behind the records", noEndMark, 1,
       " Done: Reset record count: Record count set to 6.\n Undo file:",
       With(With(Sound().Build(), RecordAt(3), "\x1a"), Sound().Build().size() - 1, "x")},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.Put("T.DBF", c.table);
    EXPECT_EQ(Repair(t, {"T.DBF"}, true), c.code) << c.what << "\n" << t.console;
    EXPECT_NE(t.console.find(c.said), std::string::npos) << c.what << "\n" << t.console;
    EXPECT_EQ(t.FileBytes("T.DBF"), c.after) << c.what;
    std::string said;
    // Every case, including the one left to a person, undoes to the original bytes.
    EXPECT_EQ(RunUndo(t.dos, "T.undo", said), 0) << c.what << ": " << said;
    EXPECT_EQ(t.FileBytes("T.DBF"), c.table) << c.what;
  }
}

TEST(BatchSteps, MemoRepairSaysWhatItCouldNotMend) {
  const BuiltMemoFile fox = BuildMemoFile(MemoDialect::kFoxPro, 512, {"first note", "second note"});
  std::vector<uint8_t> zeroSize = fox.bytes;
  // Bytes 6 and 7 of the FoxPro memo header are zeroed, which gives the block size of 0 the cases
  // name.
  zeroSize[6] = zeroSize[7] = 0;
  const BuiltMemoFile dbase = BuildMemoFile(MemoDialect::kDbase3, 512, {"one", "two"});
  std::vector<uint8_t> truncated = dbase.bytes;
  truncated.resize(1024);  // the second memo is gone; the header still points past it
  truncated[0] = 0;
  struct Case {
    const char* what;
    uint8_t version;
    std::vector<uint8_t> memo;
    std::vector<std::string> pointers;
    int code;
    std::string said;
  };
  const Case cases[] = {
      {"block size 0, the pointers show 512", 0xF5, zeroSize,
       {MemoPointerText(fox.blocks[0]), MemoPointerText(fox.blocks[1])}, 0, "Block size 512"},
      {"block size 0 and no pointer to judge by", 0xF5, zeroSize, {MemoPointerText(0)}, 1,
       "the memo pointers do not show the right one"},
      {"pointers past the end of a cut memo file", 0x83, truncated,
       {MemoPointerText(dbase.blocks[0]), MemoPointerText(dbase.blocks[1])}, 1,
       "Pointer points beyond end of memo file"},
  };
  for (const Case& c : cases) {
    MemoTable m(c.version, c.memo, c.pointers);
    EXPECT_EQ(Repair(m.t, {"T.DBF"}, true), c.code) << c.what << "\n" << m.t.console;
    EXPECT_NE(m.t.console.find(c.said), std::string::npos) << c.what << "\n" << m.t.console;
  }
}

TEST(BatchSteps, CopiesAreWholeOrAbsent) {
  TestProgram t;
  t.drive->MakeDirectory({"OUT"});
  t.Put("T.DBF", With(Sound().Build(), RecordAt(2) + 7, std::string("\0", 1)));
  FaultyDos faulty(t.dos);
  // The second write fails, so the repair leaves the copy half written.
  faulty.FailNth(FaultyDos::Call::kWrite, 2, kDosWriteFault);  // the repair's write into the copy
  Program p(faulty, t.ui);
  RepairOptions options;
  options.outputDirectory = "OUT";
  // A failed write gives status 2, and OUT must end up empty, with no partial copy.
  EXPECT_EQ(BatchRepair(p, {"T.DBF"}, options), 2) << t.console;
  std::vector<FoundFile> left;
  ASSERT_EQ(t.drive->List({"OUT"}, left), kDosOk);
  EXPECT_TRUE(left.empty()) << left.front().name;
}

}  // namespace
}  // namespace vornhelm
