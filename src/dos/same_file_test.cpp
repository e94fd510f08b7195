// Dos::SameFile: two spellings of one file, on memory and host drives.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "dos/drive_table.h"
#include "dos/host_drive.h"
#include "dos/memory_drive.h"
#include "testing/host_tools.h"

namespace vornhelm {
namespace {

// C:'s current directory is DATA, so spellings with no directory, with or without the drive,
// resolve there, and ".." climbs to the root. The cases expect case, slash direction and "." not
// to matter.
TEST(SameFile, SpellingsOnAMemoryDrive) {
  DriveTable dos;
  auto memory = std::make_unique<MemoryDrive>();
  memory->PutFile({"DATA", "CUST.DBF"}, {1});
  memory->PutFile({"DATA", "OTHER.DBF"}, {1});
  dos.Map('C', std::move(memory));
  dos.Map('D', std::make_unique<MemoryDrive>());
  dos.SetDirectory('C', {"DATA"});
  struct Case {
    std::string other;
    bool same;
  } cases[] = {
      {"C:\\DATA\\CUST.DBF", true}, {"c:\\data\\cust.dbf", true}, {"CUST.DBF", true},
      {"C:CUST.DBF", true},          {"..\\DATA\\CUST.DBF", true}, {"C:/DATA/./Cust.Dbf", true},
      {"C:\\DATA\\OTHER.DBF", false}, {"C:\\CUST.DBF", false},      {"D:\\DATA\\CUST.DBF", false},
      {"C:\\NOPE\\CUST.DBF", false},  {"C:\\DATA\\NEW.DBF", false},
  };
  // The spelling under test goes first and the fixed path second, so a failure prints the spelling
  // that broke.
  for (const Case& c : cases) EXPECT_EQ(dos.SameFile(c.other, "C:\\DATA\\CUST.DBF"), c.same) << c.other;
  // Two new names are the same when they are spelt alike.
  EXPECT_TRUE(dos.SameFile("C:\\DATA\\NEW.DBF", "new.dbf"));
}

// A symlink counts as the file it points to, whether reached on C: or on D:, which is mapped to a
// subdirectory. A name that exists on neither side matches nothing.
TEST(SameFile, LinksAndSecondDrivesOnTheHost) {
  TempDir dir;
  WriteBytes(dir / "cust.dbf", {1, 2, 3});
  WriteBytes(dir / "other.dbf", {1, 2, 3});
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink(dir / "cust.dbf", dir / "sub" / "link.dbf");
  DriveTable dos;
  dos.Map('C', std::make_unique<HostDrive>(dir.path().string()));
  dos.Map('D', std::make_unique<HostDrive>((dir / "sub").string()));
  EXPECT_TRUE(dos.SameFile("C:\\SUB\\LINK.DBF", "C:\\CUST.DBF"));
  EXPECT_TRUE(dos.SameFile("D:\\link.dbf", "C:\\cust.dbf"));
  EXPECT_FALSE(dos.SameFile("D:\\..\\CUST.DBF", "C:\\CUST.DBF"));  // ".." stops at D:'s root
  EXPECT_FALSE(dos.SameFile("C:\\other.dbf", "C:\\cust.dbf"));
  EXPECT_FALSE(dos.SameFile("C:\\sub\\new.dbf", "C:\\cust.dbf"));
}

}  // namespace
}  // namespace vornhelm
