#include "repair/eof_removal.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "dos/faulty_dos.h"
#include "dos/journaling_dos.h"
#include "screens/eof_removal_dialog.h"
#include "screens/recommended_repair.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

// A table of `count` records of "NAME" C(width - 1); record k (from 0)
// holds its number in letters so that every record differs.
std::vector<uint8_t> Table(uint32_t count, uint8_t width = 6) {
  TableBuilder b;
  b.Field("NAME", 'C', static_cast<uint8_t>(width - 1));
  for (uint32_t k = 0; k < count; ++k) b.Row({std::string(1, static_cast<char>('a' + k % 26))});
  return b.Build();
}

struct Opened {
  explicit Opened(std::vector<uint8_t> bytes) : before(std::move(bytes)) {
    t.Put("T.DBF", before);
    EXPECT_EQ(t.Open("T.DBF"), 0);
    header = t.p.file.workingHeader.headerLength;
    length = t.p.file.workingHeader.recordLength;
    t.ui.log.clear();
  }
  size_t Start(uint32_t record) const { return header + size_t{record} * length; }  // record from 0
  std::vector<uint8_t> After() const { return t.FileBytes("T.DBF"); }
  TestProgram t;
  std::vector<uint8_t> before;
  uint32_t header = 0, length = 0;
};

TEST(EofRemoval, ReplacesMarksAtRecordStartsOfTheChosenRange) {
  struct Case {
    const char* what;
    bool noEofMark;             // the diagnosis found no mark after the last record
    std::vector<int> answers;   // to questions 433 / 434
    uint32_t current;           // the viewer's record (from 1)
    std::vector<uint32_t> marks;  // records (from 0) whose flag is 0x1A
    std::vector<uint32_t> cleared;
    const char* report;
  } cases[] = {
      {"header range", false, {kConfirmYes}, 1, {2, 5}, {2, 5}, "box: 2 EOF's eliminated from file."},
      {"no mark at all writes nothing", false, {kConfirmYes}, 1, {}, {}, "box: 0 EOF's eliminated from file."},
      {"433 declined, 434 from record 4", false, {kConfirmNo, kConfirmYes}, 4, {1, 3, 7}, {3, 7},
       "box: 2 EOF's eliminated from file."},
      {"no end mark: only 434 is asked", true, {kConfirmYes}, 1, {0, 9}, {0, 9}, "box: 2 EOF's eliminated from file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = Table(10);
    const size_t header = 32 + 32 + 1, length = 6;
    for (uint32_t r : c.marks) bytes[header + r * length] = kEofMark;
    bytes[header + 4 * length + 2] = kEofMark;  // inside a record: not this repair's business
    Opened m(bytes);
    if (c.noEofMark) m.t.p.DamageFlags |= NoEofMark;
    m.t.ui.confirmAnswers.assign(c.answers.begin(), c.answers.end());
    ViewGoTo(m.t.p, static_cast<uint32_t>(m.Start(c.current - 1) + 1));
    EofRemoval(m.t.p);

    std::vector<uint8_t> expected = m.before;
    for (uint32_t r : c.cleared) expected[m.Start(r)] = ' ';
    EXPECT_EQ(m.After(), expected);
    EXPECT_EQ(m.t.ui.Dialogs().back(), c.report);
    EXPECT_EQ(m.t.p.view.position, m.header + 1u);
    EXPECT_FALSE(m.t.p.State(ViewerFrozen));
    EXPECT_TRUE(m.t.ui.helpStack.empty());
  }
}

TEST(EofRemoval, LeavesTheFilesOwnEndMarkInBothRanges) {
  // Record count 0: the header range examines nothing.
  Opened empty(TableBuilder().Field("NAME", 'C', 5).Build());
  EofRemoval(empty.t.p);
  EXPECT_EQ(empty.t.ui.Dialogs().back(), "box: 0 EOF's eliminated from file.");

  // The byte after the last counted record is a record start of the
  // current-to-end range too, and the file's last byte: it stays.
  for (int answer433 : {kConfirmYes, kConfirmNo}) {
    Opened o(Table(3));
    ASSERT_EQ(o.before.back(), kEofMark);
    ASSERT_EQ(o.before.size(), o.Start(3) + 1);
    o.t.ui.confirmAnswers = {answer433, kConfirmYes};
    EofRemoval(o.t.p);
    EXPECT_EQ(o.After(), o.before);
  }
}

TEST(EofRemoval, EveryRecordStartAcrossWindowsIsExaminedOnce) {
  // Seven-byte records: window boundaries fall inside records and on their
  // starts; every record start holds a mark.
  const uint32_t count = 12000;
  const std::vector<uint8_t> sound = Table(count, 7);
  std::vector<uint8_t> marked = sound;
  for (uint32_t r = 0; r < count; ++r) marked[32 + 32 + 1 + r * 7] = kEofMark;
  Opened m(marked);
  m.t.ui.confirmAnswers = {kConfirmYes};
  EofRemoval(m.t.p);
  EXPECT_EQ(m.After(), sound);
  EXPECT_EQ(m.t.ui.Dialogs().back(), "box: 12000 EOF's eliminated from file.");
}

TEST(EofRemoval, AShortWriteIsReportedAndTheScanGoesOn) {
  const uint32_t count = 12000, header = 32 + 32 + 1;
  std::vector<uint8_t> marked = Table(count, 7);
  for (uint32_t r = 0; r < count; ++r) marked[header + r * 7] = kEofMark;
  Opened o(marked);
  // The working file answers from a faulty layer: the first window's write stores 100 bytes.
  FaultyDos faulty(o.t.dos);
  Program q(faulty, o.t.ui);
  q.StateFlags = o.t.p.StateFlags;
  q.file = std::move(o.t.p.file);
  q.view.dataBuffer.assign(kDataBufferSize, 0);
  faulty.ShortWriteNth(1, 100);
  EofRemoval(q);
  const std::vector<std::string> dialogs = o.t.ui.Dialogs();
  ASSERT_GE(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[dialogs.size() - 2], "box #35");
  EXPECT_EQ(dialogs.back(), "box: 12000 EOF's eliminated from file.");
  const std::vector<uint8_t> after = o.After();
  for (uint32_t r = 0; r < count; ++r) {
    const size_t at = header + size_t{r} * 7;
    EXPECT_EQ(after[at], at < header + 100 || at >= header + kDataBufferSize ? ' ' : kEofMark) << r;
  }
}

// Every write as the journal sees it: where, and the bytes.
struct WriteLog : WriteObserver {
  std::vector<std::pair<uint64_t, std::vector<uint8_t>>> writes;
  int BeforeWrite(const WriteRecord& r) override {
    writes.emplace_back(r.offset, std::vector<uint8_t>(r.after.begin(), r.after.end()));
    return kDosOk;
  }
};

struct Removal {
  std::vector<uint8_t> after;
  WriteLog log;
  std::string text;
};

// The removal over the counted records of `table`, run with the starts of
// `listed` (from 0) as the only ones looked at, or over every start when null.
Removal RemoveJournaled(const std::vector<uint8_t>& table, const std::vector<uint32_t>* listed) {
  Removal r;
  TestProgram t;
  t.Put("T.DBF", table);
  JournalingDos journaled(t.dos, r.log);
  Program p(journaled, t.ui);
  p.shell.workingDirectory = "C:\\";
  p.shell.inputFileName = "T.DBF";
  p.memo.buffer.assign(kMemoBufferSize, 0);
  p.view.dataBuffer.assign(kDataBufferSize, 0);
  EXPECT_EQ(OpenDataFile(p), 0);
  uint32_t count = 0;
  r.text = (listed ? RemoveEofMarksAt(p, *listed, count) : RemoveEofMarks(p, {EofRange::kCounted, 1}, count)).text;
  p.ClearState(BufferDirty | HeaderDirty);
  CloseDataFile(p);
  r.after = t.FileBytes("T.DBF");
  return r;
}

TEST(EofRemoval, FromListedRecordsWritesWhatTheWholeScanWrites) {
  // Seven-byte records: 4096 of them fill a window exactly, 74898 a chunk.
  const uint32_t perWindow = kDataBufferSize / 7, perChunk = (512u << 10) / 7, count = perChunk + 3000;
  struct Case {
    const char* what;
    std::vector<uint32_t> marks;   // records (from 0) whose flag is 0x1A
    std::vector<uint32_t> listed;  // the starts handed in
  } cases[] = {
      {"one stray mark", {perChunk / 2}, {perChunk / 2}},
      {"neighbours share a write; window and chunk edges part them",
       {0, 1, 2, perWindow - 1, perWindow, perChunk - 1, perChunk, count - 1},
       {0, 1, 2, perWindow - 1, perWindow, perChunk - 1, perChunk, count - 1}},
      {"a listed start that no longer holds a mark is left", {5, 9}, {5, 7, 9}},
      {"starts past the count are not looked at", {3}, {3, count, count + 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> table = Table(count, 7);
    for (const uint32_t r : c.marks) table[32 + 32 + 1 + size_t{r} * 7] = kEofMark;
    const Removal whole = RemoveJournaled(table, nullptr);
    const Removal listed = RemoveJournaled(table, &c.listed);
    EXPECT_EQ(listed.text, EofCountText(static_cast<uint32_t>(c.marks.size())));
    EXPECT_EQ(listed.text, whole.text);
    EXPECT_EQ(listed.after, whole.after);
    EXPECT_EQ(listed.log.writes, whole.log.writes);
  }
}

TEST(EofRemoval, RefusalsChangeNothing) {
  std::vector<uint8_t> bytes = Table(4);
  bytes[32 + 32 + 1 + 6] = kEofMark;
  Opened d(bytes);
  d.t.ui.confirmAnswers = {kConfirmNo, kConfirmEscape};
  EofRemoval(d.t.p);
  EXPECT_EQ(d.After(), d.before);
  EXPECT_EQ(d.t.ui.log.back(), "status: Operation aborted.");

  Opened invalid(Table(4));
  invalid.t.p.ClearState(HeaderValid);
  EofRemoval(invalid.t.p);
  EXPECT_EQ(invalid.t.ui.Dialogs(), std::vector<std::string>{"box #39"});
}

TEST(EofRemoval, EnterOnTheReportRunsIt) {
  std::vector<uint8_t> bytes = Table(6);
  bytes[32 + 32 + 1 + 2 * 6] = kEofMark;
  Opened o(bytes);
  o.t.p.SetState(DiskClean | DiskChecked);
  o.t.ui.keys = {kKeyEnter};
  RunDiagnosis(o.t.p, o.t.shell);
  EXPECT_EQ(o.t.p.RepairCode, kRepairEofRemoval);
  EXPECT_EQ(o.t.ui.Dialogs().back(), "box: 1 EOF's eliminated from file.");
  EXPECT_EQ(o.After(), Table(6));
}

}  // namespace
}  // namespace vornhelm
