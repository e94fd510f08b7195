// The undo file: what a journaled write replaces goes to it first, and
// --undo puts it back byte for byte unless a written range changed since.
#include "app/undo_file.h"

#include <gtest/gtest.h>

#include "app/repair_journal.h"
#include "dos/faulty_dos.h"
#include "dos/journaling_dos.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// 100 bytes cycling through A to Z, so byte i is 'A' + i % 26: byte 20 is 'U' and byte 38 is 'M'.
std::vector<uint8_t> Original() {
  std::vector<uint8_t> bytes(100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>('A' + i % 26);
  return bytes;
}

// The ASSERTs only return from this helper on failure, and the caller goes on.
void WriteAt(Dos& dos, DosHandle h, uint32_t at, const std::string& text) {
  uint32_t position = 0, written = 0;
  ASSERT_EQ(dos.Seek(h, at, SeekFrom::kStart, position), kDosOk);
  ASSERT_EQ(dos.Write(h, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, written), kDosOk);
}

// Repairs T.DBF through a journal that keeps T.UND: two overlapping writes,
// one that makes the file longer, then a cut.
void RepairWithUndo(TestProgram& t) {
  RepairJournal journal(t.dos);
  journal.KeepUndo("T.UND");
  JournalingDos journaled(t.dos, journal);
  DosHandle h = 0;
  ASSERT_EQ(journaled.Open("T.DBF", OpenMode::kReadWrite, h), kDosOk);
  WriteAt(journaled, h, 10, "xxxx");
  // Overlaps the previous write at bytes 12 and 13, so the undo file must hold the bytes from
  // before both.
  WriteAt(journaled, h, 12, "yyyy");
  // Six bytes at 98 take the 100-byte file to 104 before it is cut.
  WriteAt(journaled, h, 98, "zzzzzz");
  // A zero-length write cuts the file at the position, so the table ends up 90 bytes long.
  WriteAt(journaled, h, 90, "");
  ASSERT_EQ(journaled.Close(h), kDosOk);
  ASSERT_EQ(journal.CloseUndo(), kDosOk);
  EXPECT_TRUE(journal.UndoWritten());
}

TEST(Undo, PutsBackEveryWrittenByteOrRefusesWhole) {
  struct Case {
    const char* what;
    int meddle;  // a byte changed after the repair, or -1
    int code;
    bool restored;
  };
  // The written ranges are 10 to 15 and 90 onwards; byte 50 lies outside them and byte 13 inside,
  // which makes the undo refuse with code 1.
  const Case cases[] = {
      {"untouched since", -1, 0, true},
      {"a byte outside the written ranges changed", 50, 0, true},
      {"a written byte changed", 13, 1, false},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.Put("T.DBF", Original());
    RepairWithUndo(t);
    std::vector<uint8_t> repaired = t.FileBytes("T.DBF");
    ASSERT_EQ(repaired.size(), 90u) << c.what;
    // Flips the low bit of one byte, as if the table had been edited after the repair.
    if (c.meddle >= 0) repaired[static_cast<size_t>(c.meddle)] ^= 1;
    t.Put("T.DBF", repaired);
    std::string said;
    EXPECT_EQ(RunUndo(t.dos, "T.UND", said), c.code) << c.what << "\n" << said;
    std::vector<uint8_t> expected = c.restored ? Original() : repaired;
    // The undo puts back only the written ranges, so a change outside them is still there
    // afterwards.
    if (c.restored && c.meddle >= 0) expected[static_cast<size_t>(c.meddle)] ^= 1;
    EXPECT_EQ(t.FileBytes("T.DBF"), expected) << c.what << "\n" << said;
  }
}

TEST(Undo, RefusesAnUndoFileCutShortAndWritesNothing) {
  TestProgram t;
  t.Put("T.DBF", Original());
  RepairWithUndo(t);
  const std::vector<uint8_t> repaired = t.FileBytes("T.DBF");
  std::vector<uint8_t> undo = t.FileBytes("T.UND");
  // Drops the last 3 bytes. The undo must then answer 2, name the cut, and leave the table as
  // repaired; a missing undo file also gives 2.
  undo.resize(undo.size() - 3);
  t.Put("T.UND", undo);
  std::string said;
  EXPECT_EQ(RunUndo(t.dos, "T.UND", said), 2);
  EXPECT_NE(said.find("cut short"), std::string::npos) << said;
  EXPECT_EQ(t.FileBytes("T.DBF"), repaired);
  EXPECT_EQ(RunUndo(t.dos, "NONE.UND", said), 2);
}

TEST(Undo, NoWriteGoesThroughBeforeItsOldBytesAreKept) {
  TestProgram t;
  t.Put("T.DBF", Original());
  FaultyDos faulty(t.dos);
  // The undo file's first write fails: the table's write must not happen.
  faulty.FailNth(FaultyDos::Call::kWrite, 1, kDosWriteFault);
  RepairJournal journal(faulty);
  journal.KeepUndo("T.UND");
  // The table's own writes go straight to t.dos, so only the undo side can fail.
  JournalingDos journaled(t.dos, journal);
  DosHandle h = 0;
  ASSERT_EQ(journaled.Open("T.DBF", OpenMode::kReadWrite, h), kDosOk);
  uint32_t position = 0, written = 0;
  ASSERT_EQ(journaled.Seek(h, 5, SeekFrom::kStart, position), kDosOk);
  const uint8_t bytes[] = {'!', '!'};
  EXPECT_NE(journaled.Write(h, bytes, written), kDosOk);
  EXPECT_EQ(journaled.Close(h), kDosOk);
  EXPECT_EQ(t.FileBytes("T.DBF"), Original());
}

// Counts the flushes of the files it serves.
struct CountingDos : ForwardingDos {
  using ForwardingDos::ForwardingDos;
  // Wraps the journal's side only, so just flushes of the undo file are counted.
  int Commit(DosHandle h) override {
    ++commits;
    return inner_.Commit(h);
  }
  int commits = 0;
};

std::string ReadAt(Dos& dos, DosHandle h, uint32_t at, uint32_t length) {
  std::string bytes(length, '\0');
  uint32_t position = 0, got = 0;
  EXPECT_EQ(dos.Seek(h, at, SeekFrom::kStart, position), kDosOk);
  EXPECT_EQ(dos.Read(h, {reinterpret_cast<uint8_t*>(bytes.data()), length}, got), kDosOk);
  bytes.resize(got);
  return bytes;
}

TEST(Undo, HeldWritesShareOneFlushAndGoThroughBeforeAnythingSeesTheFile) {
  TestProgram t;
  t.Put("T.DBF", Original());
  CountingDos undoSide(t.dos);
  RepairJournal journal(undoSide);
  journal.KeepUndo("T.UND");
  JournalingDos journaled(t.dos, journal);
  DosHandle h = 0;
  ASSERT_EQ(journaled.Open("T.DBF", OpenMode::kReadWrite, h), kDosOk);
  journaled.HoldWrites();
  WriteAt(journaled, h, 10, "xxxx");
  WriteAt(journaled, h, 40, "yy");
  EXPECT_EQ(t.FileBytes("T.DBF"), Original()) << "held back";
  EXPECT_EQ(undoSide.commits, 0);
  // Bytes 20 to 24 are "UVWXY"; no held write covers them, so nothing is let through.
  EXPECT_EQ(ReadAt(journaled, h, 20, 5), "UVWXY") << "bytes no held write covers";
  EXPECT_EQ(t.FileBytes("T.DBF"), Original());
  // Bytes 38 and 39 are "MN" and 40 and 41 are the held "yy". The read makes both held writes go
  // through with a single flush of the undo file.
  EXPECT_EQ(ReadAt(journaled, h, 38, 4), "MNyy") << "a read of held bytes lets them through";
  EXPECT_EQ(undoSide.commits, 1);
  WriteAt(journaled, h, 60, "ww");
  WriteAt(journaled, h, 61, "v");         // overlaps the held one: it goes first
  WriteAt(journaled, h, 98, "zzzzzz");    // lengthens the file
  WriteAt(journaled, h, 70, "uu");
  ASSERT_EQ(journaled.ReleaseWrites(), kDosOk);
  ASSERT_EQ(journaled.Close(h), kDosOk);
  ASSERT_EQ(journal.CloseUndo(), kDosOk);
  std::vector<uint8_t> expected = Original();
  // 98 + 6 = 104 bytes.
  expected.resize(104);
  // Applied in write order, so the 'v' at 61 overwrites the second 'w'.
  for (const auto& [at, text] : std::vector<std::pair<size_t, std::string>>{
           {10, "xxxx"}, {40, "yy"}, {60, "ww"}, {61, "v"}, {98, "zzzzzz"}, {70, "uu"}})
    std::copy(text.begin(), text.end(), expected.begin() + static_cast<long>(at));
  EXPECT_EQ(t.FileBytes("T.DBF"), expected);
  std::string said;
  EXPECT_EQ(RunUndo(t.dos, "T.UND", said), 0) << said;
  // The undo also brings the length back from 104 to 100.
  EXPECT_EQ(t.FileBytes("T.DBF"), Original());
}

TEST(Undo, PathsAreAbsoluteAndUndoFilesDoNotReplaceEachOther) {
  TestProgram t;
  t.drive->MakeDirectory({"DATA"});
  ASSERT_EQ(t.dos.ChangeDirectory("DATA"), kDosOk);
  // Relative paths are resolved against the current directory C:\DATA, and ".." goes up from it.
  EXPECT_EQ(AbsoluteDosPath(t.dos, "T.DBF"), "C:\\DATA\\T.DBF");
  EXPECT_EQ(AbsoluteDosPath(t.dos, "..\\X\\T.DBF"), "C:\\X\\T.DBF");
  EXPECT_EQ(AbsoluteDosPath(t.dos, "C:\\T.DBF"), "C:\\T.DBF");
  EXPECT_EQ(UndoPathFor(t.dos, "", "T.DBF", ""), "T.undo");
  t.drive->PutFile({"DATA", "T.undo"}, {});
  // Once T.undo exists in the current directory, a numbered name is chosen instead of replacing
  // it.
  EXPECT_EQ(UndoPathFor(t.dos, "", "T.DBF", ""), "T.2.undo");
  // A directory as the last argument puts the undo file there.
  EXPECT_EQ(UndoPathFor(t.dos, "", "T.DBF", "C:\\KEEP"), "C:\\KEEP\\T.undo");
}

}  // namespace
}  // namespace vornhelm
