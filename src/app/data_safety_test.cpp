// The ways a run could lose or corrupt a table without anybody asking for
// it: an output copy dropped by an operation that closes and reopens the
// file, the quit key leaving without writing, the end of input.
#include <gtest/gtest.h>

#include <functional>

#include "dbf/data_file_access.h"
#include "dos/fat_device.h"
#include "dos/fat_volume.h"
#include "app/options_form.h"
#include "app/output_file.h"
#include "testing/fat_image_builder.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

using testing_fat::FatImage;
using testing_fat::Geometry;

// Five records under a header that counts eight: the diagnosis recommends
// resetting the record count.
std::vector<uint8_t> CountTooLarge() {
  TableBuilder t;
  t.Field("NAME", 'C', 8).Field("QTY", 'N', 4);
  for (int i = 0; i < 5; ++i) t.Row({"item" + std::to_string(i), std::to_string(i)});
  return t.RecordCount(8).Build();
}

uint32_t CountOf(const std::vector<uint8_t>& table) { return table.size() < 8 ? 0 : Le32(&table[4]); }

// The shell on drive A:, a FAT floppy in memory holding T.DBF.
struct FatShell : ShellFixture {
  explicit FatShell(const std::vector<uint8_t>& table) {
    FatImage image(Geometry::Floppy144());
    image.AddFile("T.DBF", table);
    auto device = std::make_unique<MemoryDevice>(image.Bytes());
    volume = device.get();
    std::unique_ptr<Drive> drive;
    std::string error;
    EXPECT_EQ(MountFatVolume(std::move(device), drive, error), kDosOk) << error;
    dos.Map('A', std::move(drive));
    dos.SetCurrentDrive('A');
    Start();
    p().shell.inputFileName = "T.DBF";
  }
  // The 32-byte directory entry of a file in the root: size, date, time, chain.
  std::vector<uint8_t> Entry(const std::string& name) const {
    const FatImage image(volume->Bytes());
    const uint64_t at = image.EntryOffset(name);
    if (at == 0) return {};
    return {volume->Bytes().begin() + static_cast<long>(at), volume->Bytes().begin() + static_cast<long>(at) + 32};
  }
  std::vector<uint8_t> File(const std::string& path) {
    DosHandle h = 0;
    if (dos.Open(path, OpenMode::kRead, h) != kDosOk) return {};
    std::vector<uint8_t> bytes(65536);
    uint32_t got = 0;
    dos.Read(h, bytes, got);
    dos.Close(h);
    bytes.resize(got);
    return bytes;
  }
  MemoryDevice* volume = nullptr;
};

TEST(OutputCopy, DiagnosisOnAFatDiskWorksOnTheCopyAndNeverWritesTheInput) {
  const std::vector<uint8_t> table = CountTooLarge();
  FatShell f(table);
  ASSERT_EQ(f.Command(12), kMenuStay);
  ASSERT_TRUE(f.p().State(InputOpen));
  f.term.Type("OUT.DBF").Key(kKeyEnter);
  ASSERT_EQ(ChooseOutputFile(f.p(), 355), 0);
  const std::vector<uint8_t> entryBefore = f.Entry("T.DBF");
  // No -z: the disk diagnosis runs first (a clean disk: any key goes on),
  // then the file's report, whose Enter resets the count; the box after it
  // takes one more key.
  f.term.Key(kKeyEnter).Key(kKeyEnter).Key(kKeyEnter);
  f.Command(18);
  EXPECT_TRUE(f.p().State(DiskChecked));
  EXPECT_TRUE(f.p().State(OutputCopy));
  EXPECT_EQ(f.p().file.workingHeader.recordCount, 5u);
  // Leaving asks nothing about the input file: the work is in the copy.
  f.term.Key(kKeyEnter);
  EXPECT_EQ(f.Command(8), kMenuEnd);
  EXPECT_EQ(f.term.Remaining(), 0u);
  EXPECT_EQ(f.EventsShowing("Write the changes to the input file?"), 0);
  EXPECT_EQ(f.File("A:\\T.DBF"), table);
  EXPECT_EQ(f.Entry("T.DBF"), entryBefore);
  const std::vector<uint8_t> copy = f.File("A:\\OUT.DBF");
  EXPECT_EQ(CountOf(copy), 5u);
  EXPECT_EQ(copy.size(), table.size());
}

// Reopen (File / Reopen input file) and the Clipper option close and open
// the file for their own reasons: the work goes on in the copy.
TEST(OutputCopy, ReopenAndTheClipperOptionKeepTheCopy) {
  for (const int code : {12, 46}) {
    const std::vector<uint8_t> table = CountTooLarge();
    FatShell f(table);
    f.p().SetState(DiskChecked | DiskClean);
    ASSERT_EQ(f.Command(12), kMenuStay);
    f.term.Type("OUT.DBF").Key(kKeyEnter);
    ASSERT_EQ(ChooseOutputFile(f.p(), 355), 0);
    f.term.Key(kKeyEnter).Key(kKeyEnter);
    f.Command(18);  // the count is reset in the copy's header in memory
    if (code == 12) {
      f.Command(12);
    } else {
      OptionDataExit(f.p(), kOptionClipper, 0);
    }
    EXPECT_TRUE(f.p().State(OutputCopy | InputOpen)) << code;
    EXPECT_EQ(f.p().file.workingHeader.recordCount, 5u) << code;  // read back from the copy
    f.term.Key(kKeyEnter);
    EXPECT_EQ(f.Command(8), kMenuEnd) << code;
    EXPECT_EQ(f.File("A:\\T.DBF"), table) << code;
    EXPECT_EQ(CountOf(f.File("A:\\OUT.DBF")), 5u) << code;
  }
}

// After "Record count set to 5." the quit key asks, as File / Exit does,
// whether to write the header, and writes it on Yes.
TEST(Leaving, TheQuitKeyClosesTheFileAsExitDoes) {
  ShellFixture f;
  f.Put("T.DBF", CountTooLarge());
  f.Start();
  f.p().shell.inputFileName = "T.DBF";
  f.p().SetState(DiskChecked | DiskClean);
  ASSERT_EQ(f.Command(12), kMenuStay);
  // The CHKDSK search finds none in this host folder (no box about its
  // disk), the report's Enter resets the count, a box says so.
  f.term.Key(kKeyEnter).Key(kKeyEnter);
  f.Command(18);
  ASSERT_TRUE(f.p().State(HeaderDirty));
  // Alt-X, Yes to leaving, Yes to writing the header.
  f.term.Key(kKeyQuit).Key(kKeyEnter).Key(kKeyEnter);
  EXPECT_THROW(f.kit().DialogEvent(), ProgramEnd);
  EXPECT_EQ(f.EventsShowing("Write the changes to the input file?"), 1);
  EXPECT_EQ(CountOf(f.Bytes("T.DBF")), 5u);
}

// Esc on "Write the changes to the input file?" takes back the close that
// asked it, whichever command closes: the table stays open with its change
// in memory, and nothing is written.
TEST(Leaving, EscOnTheHeaderQuestionKeepsTheTableOpen) {
  struct Case {
    const char* how;
    std::function<void(ShellFixture&)> close;
  } cases[] = {
      {"File / Exit", [](ShellFixture& f) {
         f.term.Key('y').Key(kKeyEscape);
         EXPECT_EQ(f.Command(8), kMenuStay);
       }},
      {"the quit key", [](ShellFixture& f) {
         f.term.Key(kKeyQuit).Key('y').Key(kKeyEscape).Key('z');
         EXPECT_EQ(f.kit().DialogEvent().key, 'z');  // the run goes on
       }},
      {"File / Select input file", [](ShellFixture& f) {
         f.term.Key(kKeyEscape);
         EXPECT_EQ(f.Command(10), kMenuStay);
         EXPECT_EQ(f.EventsShowing("Highlight desired file"), 0);
       }},
  };
  for (const Case& c : cases) {
    ShellFixture f;
    const std::vector<uint8_t> table = CountTooLarge();
    f.Put("T.DBF", table);
    f.Start();
    f.p().shell.inputFileName = "T.DBF";
    f.p().SetState(DiskChecked | DiskClean);
    ASSERT_EQ(f.Command(12), kMenuStay);
    f.term.Key(kKeyEnter).Key(kKeyEnter);
    f.Command(18);  // the count reset in memory
    ASSERT_TRUE(f.p().State(HeaderDirty)) << c.how;
    c.close(f);
    EXPECT_EQ(f.EventsShowing("Write the changes to the input file?"), 1) << c.how;
    EXPECT_TRUE(f.p().State(InputOpen | HeaderDirty)) << c.how;
    EXPECT_EQ(f.p().file.workingHeader.recordCount, 5u) << c.how;
    EXPECT_EQ(f.Bytes("T.DBF"), table) << c.how;
    EXPECT_EQ(f.term.Remaining(), 0u) << c.how;
  }
}

// The input ends (a terminal gone, a script run out) with a changed header
// in memory: the run ends with a code that says so, and what would have
// needed a question is not written.
TEST(Leaving, EndOfInputEndsTheRunWithoutWriting) {
  ShellFixture f;
  const std::vector<uint8_t> table = CountTooLarge();
  f.Put("T.DBF", table);
  f.p().OptionFlags |= kOptNoDiskCheck;
  f.term.Key(kKeyEnter)                   // the notice
      .Key('s').Key(kKeyEnter)            // File / Select input file, the first one
      .Key(kKeyRight).Key('d')            // Diagnose / Diagnose file
      .Key(kKeyEnter)                     // no disk read on the memory drive
      .Key(kKeyEnter).Key(kKeyEnter);     // reset the count, close the box
  EXPECT_EQ(f.RunAll(), kExitInputEnded);
  EXPECT_EQ(f.term.Remaining(), 0u);
  EXPECT_EQ(f.EventsShowing("Record count set to 5."), 1) << f.LastScreen();
  EXPECT_EQ(f.Bytes("T.DBF"), table);
}

}  // namespace
}  // namespace vornhelm
