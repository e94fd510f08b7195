// Choosing an output file, by the prompt and by the form field: the names
// refused, the overwrite question, the free-space test at its boundary, and
// the input file left untouched.
#include "app/output_file.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// The message number handed to ChooseOutputFile; these tests only pass it through.
constexpr int kPrompt = 355;
// The fake UI logs each message box with a "box: " prefix. The field's refusal text differs from
// the prompt's by its ERROR: start.
const std::string kSameName = "box: Output file cannot be the same as input file.";
const std::string kSameNameField = "box: ERROR: Output file cannot be the same as input file.";
const std::string kNoSpace = "box: Not enough free space on disk, operation aborted";

// A table of exactly 4096 bytes: two clusters of the memory drive.
std::vector<uint8_t> Table4096() {
  // One 30-character field gives a 65-byte header (32 + 32 + 1) and 31-byte records, counting the
  // deletion flag. 130 rows give 4030 bytes, and the builder's one further byte makes 4096.
  TableBuilder t;
  t.Field("NAME", 'C', 30);
  for (int i = 0; i < 130; ++i) t.Row({"row " + std::to_string(i)});
  std::vector<uint8_t> bytes = t.Build();
  EXPECT_EQ(bytes.size(), 4096u);
  return bytes;
}

// The input name is set but the file is not opened; tests that need it open call Open themselves.
struct Chosen : TestProgram {
  Chosen() {
    drive->MakeDirectory({"SUB"});
    Put("CUST.DBF", Table4096());
    p.shell.inputFileName = "CUST.DBF";
    // Fixes the drive that FreeBytes queries when the typed name carries none.
    p.shell.currentDrive = 'C';
  }
};

bool Logged(const FakeUi& ui, const std::string& line) {
  return std::find(ui.log.begin(), ui.log.end(), line) != ui.log.end();
}

// The copy must equal the input while both are open, and the input must still be byte-for-byte the
// built table after closing.
TEST(OutputPrompt, AddsTheExtensionAndOpensBothFiles) {
  Chosen t;
  t.ui.inputAnswers = {"copy"};
  EXPECT_EQ(ChooseOutputFile(t.p, kPrompt), 0);
  EXPECT_EQ(t.p.shell.outputPath, "C:\\COPY.DBF");
  EXPECT_TRUE(t.p.State(OutputCopy | InputOpen));
  EXPECT_EQ(t.FileBytes("COPY.DBF"), t.FileBytes("CUST.DBF"));
  EXPECT_EQ(t.ui.helpStack.size(), 0u);
  CloseDataFile(t.p);
  EXPECT_EQ(t.FileBytes("CUST.DBF"), Table4096());
}

TEST(OutputPrompt, NamesOfTheInputFileAreRefusedAndAskedAgain) {
  // Case, a missing extension, a root path, "..", and a drive-relative name must all be refused.
  for (std::string name : {"CUST.DBF", "cust.dbf", "CUST", "C:\\CUST.DBF", "\\CUST.DBF",
                           "C:\\SUB\\..\\CUST.DBF", "C:CUST.DBF"}) {
    Chosen t;
    // The second answer escapes the prompt that is asked again. An empty answer list afterwards
    // proves the prompt came back.
    t.ui.inputAnswers = {name, "\x1b"};
    EXPECT_EQ(ChooseOutputFile(t.p, kPrompt), kInputEscaped) << name;
    EXPECT_TRUE(Logged(t.ui, kSameName)) << name;
    EXPECT_EQ(t.ui.inputAnswers.size(), 0u) << name;  // asked again
    EXPECT_EQ(t.FileBytes("CUST.DBF"), Table4096()) << name;
    EXPECT_FALSE(t.p.State(OutputCopy)) << name;
  }
}

TEST(OutputPrompt, TheInputsMemoFileIsRefusedInEverySpelling) {
  const std::vector<uint8_t> memo(512, 'm');
  // Only CUST.DBT exists, yet the FoxPro names are refused too, and the memo file is never
  // touched.
  for (std::string name : {"CUST.DBT", "cust.dbt", "C:\\SUB\\..\\Cust.Dbt", "CUST.FPT", "c:cust.fpt"}) {
    Chosen t;
    t.Put("CUST.DBT", memo);
    t.ui.inputAnswers = {name, "\x1b"};
    EXPECT_EQ(ChooseOutputFile(t.p, kPrompt), kInputEscaped) << name;
    EXPECT_TRUE(Logged(t.ui, kSameName)) << name;
    EXPECT_EQ(t.FileBytes("CUST.DBT"), memo) << name;
    EXPECT_FALSE(t.p.State(OutputCopy)) << name;
  }
}

TEST(OutputPrompt, AnExistingFileIsReplacedOnlyWhenConfirmed) {
  Chosen t;
  t.Put("OLD.DBF", {1, 2, 3});
  // The first "old" is declined and the prompt returns; the second is confirmed and the file is
  // replaced by the copy.
  t.ui.inputAnswers = {"old", "old"};
  t.ui.confirmAnswers = {kConfirmNo, kConfirmYes};
  EXPECT_EQ(ChooseOutputFile(t.p, kPrompt), 0);
  // The fake UI logs each question with its default and the answer given; each answer must appear
  // once.
  EXPECT_EQ(std::count(t.ui.log.begin(), t.ui.log.end(), "confirm #437 default 0 -> 0"), 1);
  EXPECT_EQ(std::count(t.ui.log.begin(), t.ui.log.end(), "confirm #437 default 0 -> 1"), 1);
  EXPECT_EQ(t.FileBytes("OLD.DBF"), Table4096());
}

TEST(OutputPrompt, NoInputFileAndEscape) {
  Chosen t;
  t.p.shell.inputFileName = "none";
  // No input file answers 0 after the box, not the cancel code.
  EXPECT_EQ(ChooseOutputFile(t.p, kPrompt), 0);
  EXPECT_TRUE(Logged(t.ui, "box: ERROR: No input file selected."));
  Chosen u;
  u.ui.inputAnswers = {""};
  EXPECT_EQ(ChooseOutputFile(u.p, kPrompt), kInputEscaped);
  EXPECT_EQ(u.ui.helpStack.size(), 0u);
}

// Each amount is tried through the prompt and through the field, on either side of the 4096-byte
// input.
TEST(FreeSpace, ExactlyTheInputSizeIsEnough) {
  struct Case {
    uint64_t freeBytes;
    bool accepted;
  } cases[] = {{4096, true}, {2048, false}, {0, false}, {1u << 20, true}};
  for (const Case& c : cases) {
    // The prompt.
    Chosen t;
    t.drive->SetFreeBytes(c.freeBytes);
    t.ui.inputAnswers = {"COPY.DBF"};
    EXPECT_EQ(ChooseOutputFile(t.p, kPrompt), c.accepted ? 0 : kInputEscaped) << c.freeBytes;
    EXPECT_EQ(Logged(t.ui, kNoSpace), !c.accepted) << c.freeBytes;
    EXPECT_EQ(t.Exists("COPY.DBF"), c.accepted) << c.freeBytes;
    // The field: the open file stays open when refused.
    Chosen u;
    u.Open("CUST.DBF");
    u.drive->SetFreeBytes(c.freeBytes);
    bool chosen = false;
    EXPECT_EQ(KeepBackExit(u.p, "COPY.DBF", &chosen), 1);
    EXPECT_EQ(chosen, c.accepted) << c.freeBytes;
    EXPECT_EQ(Logged(u.ui, kNoSpace), !c.accepted) << c.freeBytes;
    EXPECT_TRUE(u.p.State(InputOpen)) << c.freeBytes;
    EXPECT_EQ(u.p.State(OutputCopy), c.accepted) << c.freeBytes;
  }
}

// 0xFFFF clusters of 2048 bytes make 134,215,680 bytes, which still fits in 32 bits.
TEST(FreeSpace, CountedIn32Bits) {
  TestProgram t;
  t.drive->SetFreeBytes(uint64_t{0xFFFF} * 2048);
  EXPECT_EQ(FreeBytes(t.p, 'C'), 0xFFFFu * 2048u);
}

TEST(OutputField, ANameWithoutExtensionIsATablesName) {
  struct Case {
    const char* typed;
    const char* path;
  } cases[] = {{"copy", "C:\\copy.DBF"}, {"copy.txt", "C:\\copy.txt"}, {"C:\\SUB\\copy", "C:\\SUB\\copy.DBF"}};
  for (const Case& c : cases) {
    Chosen t;
    t.drive->MakeDirectory({"SUB"});
    t.Open("CUST.DBF");
    bool chosen = false;
    EXPECT_EQ(KeepBackExit(t.p, c.typed, &chosen), 1) << c.typed;
    EXPECT_TRUE(chosen) << c.typed;
    EXPECT_EQ(t.p.shell.outputPath, c.path);
    EXPECT_TRUE(t.p.State(OutputCopy | InputOpen)) << c.typed;
  }
  // Typed without its extension, the input's own name is still refused.
  Chosen t;
  t.Open("CUST.DBF");
  // "CUST" becomes C:\CUST.DBF and is caught by NamesInputFile, answering -1.
  EXPECT_EQ(KeepBackExit(t.p, "CUST"), -1);
  EXPECT_EQ(t.FileBytes("CUST.DBF"), Table4096());
}

// Each refusal answers -1, shows the field's error box, and leaves the input open and unchanged.
TEST(OutputField, NamesOfTheInputFileKeepTheFieldActive) {
  for (std::string name : {"CUST.DBF", "cust.dbf", "C:\\CUST.DBF", "C:\\SUB\\..\\cust.dbf"}) {
    Chosen t;
    t.Open("CUST.DBF");
    EXPECT_EQ(KeepBackExit(t.p, name), -1) << name;
    EXPECT_TRUE(Logged(t.ui, kSameNameField)) << name;
    EXPECT_TRUE(t.p.State(InputOpen)) << name;
    EXPECT_EQ(t.FileBytes("CUST.DBF"), Table4096()) << name;
  }
}

TEST(OutputField, RefusalsAndTheOverwriteQuestion) {
  Chosen none;
  none.p.shell.inputFileName = "none";
  EXPECT_EQ(KeepBackExit(none.p, "COPY.DBF"), 1);
  EXPECT_TRUE(Logged(none.ui, "box: No input file selected."));

  // Declined: the input file is left closed and the old file kept.
  Chosen t;
  t.Put("OLD.DBF", {1, 2, 3});
  t.Open("CUST.DBF");
  t.ui.confirmAnswers = {kConfirmNo};
  bool chosen = true;
  EXPECT_EQ(KeepBackExit(t.p, "OLD.DBF", &chosen), 1);
  EXPECT_FALSE(chosen);
  EXPECT_FALSE(t.p.State(InputOpen));
  EXPECT_EQ(t.FileBytes("OLD.DBF"), (std::vector<uint8_t>{1, 2, 3}));
  // Confirmed: replaced by the copy.
  t.ui.confirmAnswers = {kConfirmYes};
  EXPECT_EQ(KeepBackExit(t.p, "OLD.DBF", &chosen), 1);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(t.FileBytes("OLD.DBF"), Table4096());
}

// The whole program is driven by keys: the refusal must show once, and after the second name the
// backup must equal the untouched input.
TEST(OutputField, ThroughTheFileMenu) {
  ShellFixture f;
  f.Put("CUST.DBF", Table4096());
  f.term.Key(kKeyEnter)                       // the notice
      .Key('s').Key(kKeyEnter)                // File / Select input file, the first
      .Key(AltKey('F')).Key('o').Type("CUST.DBF").Key(kKeyEnter)  // refused: the field stays
      .Key(' ')                               // closes the message
      .Key(kKeyEscape)
      .Key('o').Type("BACKUP.DBF").Key(kKeyEnter)
      .Key('x').Key('y');
  EXPECT_EQ(f.RunAll(), kExitNormal);
  EXPECT_EQ(f.EventsShowing("ERROR: Output file cannot be the same as input file."), 1);
  EXPECT_EQ(f.Bytes("BACKUP.DBF"), Table4096());
  EXPECT_EQ(f.Bytes("CUST.DBF"), Table4096());
  EXPECT_EQ(f.term.Remaining(), 0u);
}

}  // namespace
}  // namespace vornhelm
