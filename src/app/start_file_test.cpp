/*
 * Tests OpenStartFile. Each case builds a fresh program with SALES.DBF both in the root and in
 * DATA, then checks the working directory, the name as the directory spells it, and the open
 * state. A second test checks the return codes and messages for a missing directory and a missing
 * file.
 */
#include "app/start_file.h"

#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

std::vector<uint8_t> Table() { return TableBuilder().Field("NAME", 'C', 6).Row({"bolt"}).Build(); }

TEST(StartFile, OpensTheTableInItsOwnDirectory) {
  struct Case {
    const char* spec;
    std::string directory;
  };
  const Case cases[] = {
      {"C:\\DATA\\sales.dbf", "C:\\DATA\\"},  // DOS path, name in another case
      {"DATA/S*.DBF", "C:\\DATA\\"},          // relative, a pattern: its first match
      {"SALES.DBF", "C:\\"},                  // no directory: the working one
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.drive->MakeDirectory({"DATA"});
    t.drive->PutFile({"DATA", "SALES.DBF"}, Table());
    t.Put("SALES.DBF", Table());
    EXPECT_EQ(OpenStartFile(t.p, c.spec), 0) << c.spec;
    EXPECT_EQ(t.p.shell.workingDirectory, c.directory) << c.spec;
    EXPECT_EQ(t.p.shell.inputFileName, "SALES.DBF") << c.spec;
    EXPECT_TRUE(t.p.State(InputOpen | HeaderValid)) << c.spec;
  }
}

TEST(StartFile, SaysWhatIsMissing) {
  TestProgram t;
  EXPECT_EQ(OpenStartFile(t.p, "C:\\NOWHERE\\SALES.DBF"), 1);
  EXPECT_EQ(t.ui.Dialogs(), std::vector<std::string>{"box: ERROR: Invalid directory."});
  // This program holds no table, so the plain name fails after the refused directory change.
  EXPECT_EQ(OpenStartFile(t.p, "SALES.DBF"), 1);
  EXPECT_FALSE(t.p.State(InputOpen));
}

}  // namespace
}  // namespace vornhelm
