// The program as a shell starts it, without a terminal: the habits of
// command-line tools (--version, -h, a word on unknown switches) and what
// each case prints and how it ends.
#include <gtest/gtest.h>

#include "testing/fat_image_builder.h"
#include "testing/host_tools.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, EachCaseItsOutputAndExitStatus) {
  ASSERT_TRUE(IsExecutable(VORNHELM_EXE));
  TempDir dir;
  WriteBytes(dir / "T.DBF", TableBuilder().Field("NAME", 'C', 8).Row({"Ann"}).Build());
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> out;     // texts standard output holds
    std::vector<std::string> err;     // texts standard error holds
    std::vector<std::string> absent;  // texts neither holds
    int status;
  } cases[] = {
      {{"--version"}, {"vornhelm 1.0.0\n"}, {}, {"Usage"}, 0},
      {{"-h"}, {"Usage: vornhelm", "--version"}, {}, {"unknown"}, 0},
      {{"/H"}, {"Usage: vornhelm"}, {}, {}, 0},
      {{"--help"}, {"Usage: vornhelm"}, {}, {}, 0},
      // An unknown letter is named, then ignored as the switch rules say.
      {{"-x", "-d", "T.DBF"}, {"checking T.DBF", " No errors detected"}, {"unknown switch -x ignored"}, {}, 0},
      {{"-x"}, {}, {"unknown switch -x ignored", "needs a terminal"}, {}, 2},
      // Names given: no usage block between the verdicts.
      {{"-d", "--exit-status", "NOPE.DBF", "T.DBF"},
       {" File not found !! \n", "checking T.DBF"},
       {"NOPE.DBF: no such file"},
       {"No Files specified!"},
       2},
      {{"-d"}, {" No Files specified!  Usage:"}, {}, {}, 0},
      {{"--bogus"}, {}, {"unknown option --bogus"}, {}, 2},
      // A missing output directory is made; a missing parent is not.
      {{"--repair", "--output-dir=NEW", "T.DBF"}, {"T.DBF"}, {"--output-dir=NEW: directory created"}, {}, 0},
      {{"--repair", "--output-dir=NEW", "T.DBF"}, {"T.DBF"}, {}, {"created"}, 0},
      {{"--repair", "--output-dir=NO/NEW", "T.DBF"}, {}, {"--output-dir=NO/NEW: no such directory, nor its parent"}, {}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{VORNHELM_EXE};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandResult r = RunCommand(argv, dir.path());
    std::string name;
    for (const std::string& a : c.arguments) name += a + " ";
    EXPECT_EQ(r.exitCode, c.status) << name << "\n" << r.out << r.err;
    for (const std::string& text : c.out) EXPECT_NE(r.out.find(text), std::string::npos) << name << ": " << text << "\n" << r.out;
    for (const std::string& text : c.err) EXPECT_NE(r.err.find(text), std::string::npos) << name << ": " << text << "\n" << r.err;
    for (const std::string& text : c.absent)
      EXPECT_EQ((r.out + r.err).find(text), std::string::npos) << name << ": " << text << "\n" << r.out << r.err;
  }
  EXPECT_TRUE(fs::is_directory(dir / "NEW"));
  EXPECT_FALSE(fs::exists(dir / "NO"));
}

// --output-dir on a FAT volume: the missing folder is made on the volume,
// the repaired copy lands in it, mtools reads it back and fsck.fat finds the
// volume clean.
TEST(CommandLine, OutputDirectoryIsMadeOnAFatVolume) {
  ASSERT_TRUE(IsExecutable(VORNHELM_EXE));
  TempDir dir;
  const std::string image = (dir / "floppy.img").string();
  testing_fat::MakeFatWithTool(image, 12, 1440, "-f 2 -r 224 -S 512 -s 1");
  TableBuilder table;
  table.Field("NAME", 'C', 8);
  for (const char* name : {"Ann", "Bob", "Cid"}) table.Row({name});
  std::vector<uint8_t> damaged = table.Build();
  damaged[4] = 7;  // seven records counted, three there
  testing_fat::ToolPutFile(image, "T.DBF", damaged);
  const CommandResult r =
      RunCommand({VORNHELM_EXE, "--drive=A:" + image, "--repair", "--output-dir=A:\\FIXED", "A:\\T.DBF"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("--output-dir=A:\\FIXED: directory created"), std::string::npos) << r.err;
  std::vector<uint8_t> repaired = damaged;
  repaired[4] = 3;
  EXPECT_EQ(testing_fat::ToolGetFile(image, "FIXED/T.DBF"), repaired);
  EXPECT_EQ(testing_fat::ToolGetFile(image, "T.DBF"), damaged);
  const testing_fat::FsckReport fsck = testing_fat::FsckCheck(image);
  EXPECT_EQ(fsck.exitCode, 0) << fsck.output;
}

}  // namespace
}  // namespace vornhelm
