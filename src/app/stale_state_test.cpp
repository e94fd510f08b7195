// What a refused step must not leave behind: the previous file's numbers
// after a failed open, a menu open under the user's typing after a refused
// directory.
#include <gtest/gtest.h>

#include "app/info_panel.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

std::string Shown(ShellFixture& f, int field) {
  const Form* form = f.run->panel().form();
  if (form == nullptr) return "(no panel)";
  const FormField* shown = const_cast<Form*>(form)->Find(field);
  return shown ? shown->value : "(no field)";
}

TEST(FailedOpen, LeavesNothingOfThePreviousFile) {
  TableBuilder good;
  good.Field("NAME", 'C', 30).Field("QTY", 'N', 6);
  for (int i = 0; i < 7; ++i) good.Row({"row" + std::to_string(i), std::to_string(i)});
  for (const size_t size : {size_t{0}, size_t{20}}) {
    ShellFixture f;
    f.Put("GOOD.DBF", good.Build());
    f.Put("BAD.DBF", std::vector<uint8_t>(size, 0x03));
    f.Start();
    f.p().shell.inputFileName = "GOOD.DBF";
    f.Command(12);
    ASSERT_EQ(Shown(f, kInfoRecordCount), "7");
    f.p().shell.inputFileName = "BAD.DBF";
    f.term.Key(kKeyEnter);  // "Unable to read header. File too small to salvage."
    f.Command(12);
    const DbfHeader& h = f.p().file.workingHeader;
    EXPECT_EQ(h.headerLength, 0) << size;
    EXPECT_EQ(h.recordCount, 0u) << size;
    EXPECT_EQ(h.recordLength, 0) << size;
    EXPECT_EQ(f.p().file.fileHeader, DbfHeader{}) << size;
    for (const int field : {kInfoHeaderLength, kInfoRecordCount, kInfoRecordLength}) {
      const std::string value = Shown(f, field);
      EXPECT_TRUE(value.empty() || value == "0") << size << " field " << field << ": " << value;
    }
    EXPECT_EQ(Shown(f, kInfoInputFile), "BAD.DBF") << size;
    EXPECT_EQ(Shown(f, kInfoFileSize), f.p().State(InputOpen) ? std::to_string(size) : "") << size;
  }
}

// After "ERROR: Invalid directory." the user is back at the prompt: typing
// the name again goes into the field, not to the File menu's hot keys
// ("nosuchdir" once made an output file "suchdir").
TEST(ChangeDirectory, TypingAfterARefusalStaysInThePrompt) {
  ShellFixture f;
  f.drive->MakeDirectory({"WORK"});
  f.Put("T.DBF", TableBuilder().Field("NAME", 'C', 5).Row({"a"}).Build());
  f.term.Key(kKeyEnter)                    // the notice
      .Key('s').Key(kKeyEnter)             // a file is open: Output file would work
      .Key(AltKey('F')).Key('c')           // File / Change directory
      .Type("nosuchdir").Key(kKeyEnter)    // refused
      .Key(kKeyEnter)                      // the message box
      .Type("nosuchdir").Key(kKeyEnter)    // refused again, in the same prompt
      .Key(kKeyEnter)
      .Type("WORK").Key(kKeyEnter)         // accepted
      .Key(kKeyEscape)                     // out of the File pull-down
      .Key(kKeyQuit).Key('y');
  EXPECT_EQ(f.RunAll(), kExitNormal) << f.LastScreen();
  EXPECT_EQ(f.EventsShowing("ERROR: Invalid directory."), 2);
  EXPECT_EQ(f.p().shell.workingDirectory, "C:\\WORK\\");
  EXPECT_FALSE(f.Exists("SUCHDIR.DBF"));
  EXPECT_FALSE(f.Exists("SUCHDIR"));
  EXPECT_FALSE(f.p().State(OutputCopy));
  EXPECT_EQ(f.term.Remaining(), 0u);
}

}  // namespace
}  // namespace vornhelm
