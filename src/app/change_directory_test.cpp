// Changing the working directory: drive letters, roots, relative names and
// refusals, through the function and through the form of the File menu.
#include "app/change_directory.h"

#include <gtest/gtest.h>

#include "testing/shell_fixture.h"

namespace vornhelm {
namespace {

// Drive C: with C:\DATA\SUB and C:\WORK (DOS current directory C:\DATA),
// drive D: with D:\OLD (its current directory D:\OLD).
struct Drives : ShellFixture {
  Drives() {
    drive->MakeDirectory({"DATA", "SUB"});
    drive->MakeDirectory({"WORK"});
    auto d = std::make_unique<MemoryDrive>();
    d->MakeDirectory({"OLD"});
    dos.Map('D', std::move(d));
    dos.SetDirectory('C', {"DATA"});
    dos.SetDirectory('D', {"OLD"});
    Start();
    p().shell.clusterSize = 0;
    p().SetState(DiskChecked);
  }
};

TEST(ChangeDirectory, EachFormOfTheTypedText) {
  struct Case {
    std::string typed;
    std::string directory;  // the working directory afterwards
    char drive;
  } cases[] = {
      {"C:", "C:\\DATA\\", 'C'},           // the DOS current directory of that drive
      {"D:", "D:\\OLD\\", 'D'},
      {"C:\\", "C:\\", 'C'},               // a root keeps its one backslash
      {"C:\\WORK\\", "C:\\WORK\\", 'C'},   // exactly one closing backslash
      {"c:\\work", "C:\\work\\", 'C'},     // the letter is upper-cased
      {"C:WORK", "C:\\WORK\\", 'C'},       // below the root, not below C:\DATA
      {"D:\\", "D:\\", 'D'},
      {"\\WORK", "C:\\WORK\\", 'C'},       // on the current drive
      {"SUB", "C:\\DATA\\SUB\\", 'C'},     // below the DOS current directory
      {"C:/DATA/SUB/", "C:\\DATA\\SUB\\", 'C'},
      // ".." and "." are resolved in what is shown and kept.
      {"C:\\DATA\\..\\WORK", "C:\\WORK\\", 'C'},
      {"..\\WORK\\", "C:\\WORK\\", 'C'},
      {"SUB\\..", "C:\\DATA\\", 'C'},
      {"C:\\DATA\\.\\SUB\\.", "C:\\DATA\\SUB\\", 'C'},
  };
  for (const Case& c : cases) {
    Drives f;
    EXPECT_EQ(ChangeDirectory(f.p(), c.typed), 0) << c.typed;
    EXPECT_EQ(f.p().shell.workingDirectory, c.directory) << c.typed;
    EXPECT_EQ(f.p().shell.currentDrive, c.drive) << c.typed;
    EXPECT_EQ(f.p().shell.rootPath, std::string(1, c.drive) + ":\\") << c.typed;
    EXPECT_EQ(f.p().shell.clusterSize, 2048) << c.typed;
    EXPECT_FALSE(f.p().State(DiskChecked)) << c.typed;
    // The DOS current directories are as they were.
    std::string dosDirectory;
    f.dos.CurrentDirectory('C', dosDirectory);
    EXPECT_EQ(dosDirectory, "DATA") << c.typed;
    f.dos.CurrentDirectory('D', dosDirectory);
    EXPECT_EQ(dosDirectory, "OLD") << c.typed;
    EXPECT_EQ(f.dos.CurrentDrive(), 'C');
  }
}

TEST(ChangeDirectory, RefusedDirectoriesChangeNothing) {
  // ".." above a root is refused, as DOS refuses it.
  for (std::string typed : {"NOPE", "D:\\NOPE", "Q:", "C:\\DATA\\SUB\\NOPE", "\\DATA\\NOPE", "C:\\..", "\\..",
                            "D:..", "C:\\DATA\\..\\..", "..\\..\\WORK"}) {
    Drives f;
    f.term.Key('x');
    EXPECT_EQ(ChangeDirectory(f.p(), typed), 1) << typed;
    EXPECT_NE(f.LastScreen().find("ERROR: Invalid directory."), std::string::npos) << typed;
    EXPECT_EQ(f.p().shell.workingDirectory, "C:\\DATA\\") << typed;
    EXPECT_EQ(f.p().shell.currentDrive, 'C') << typed;
    EXPECT_TRUE(f.p().State(DiskChecked)) << typed;
  }
}

TEST(ChangeDirectory, EmptyTextChangesNothing) {
  Drives f;
  EXPECT_EQ(ChangeDirectory(f.p(), ""), 0);
  EXPECT_EQ(f.p().shell.workingDirectory, "C:\\DATA\\");
  EXPECT_TRUE(f.p().State(DiskChecked));
}

TEST(ChangeDirectory, ThroughTheFileMenu) {
  Drives f;
  f.Put("WORK\\A.DBF", {0x03});
  f.term.Key(kKeyEnter)          // the notice
      .Key('c')                  // File / Change directory
      .Type("C:\\WORK").Key(kKeyEnter)
      .Key(kKeyEscape)           // out of the File pull-down
      .Key(kKeyQuit).Key('y');
  EXPECT_EQ(f.RunAll(), kExitNormal);
  EXPECT_EQ(f.p().shell.workingDirectory, "C:\\WORK\\");
  EXPECT_EQ(f.term.Remaining(), 0u);
}

}  // namespace
}  // namespace vornhelm
