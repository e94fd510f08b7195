// Names on host drives: DOS ignores case, the host does not. The name as
// spelt wins; a name that only case-blind comparison can place, and that
// places several files, names none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dos/drive_table.h"
#include "dos/host_drive.h"
#include "testing/host_tools.h"

namespace vornhelm {
namespace {

class HostNames : public ::testing::Test {
 protected:
  HostNames() {
    for (const char* name : {"T.DBF", "t.dbf", "Cust.Dbf"}) WriteBytes(dir / name, {'x'});
    std::filesystem::create_directory(dir / "Sub");
    WriteBytes(dir / "Sub" / "inner.dbf", {'y', 'y'});
    dos.Map('C', std::make_unique<HostDrive>(dir.path().string()));
  }

  // The names FindFirst/FindNext give for `spec`, or the error.
  std::vector<std::string> Find(const std::string& spec, int& result) {
    FindState find;
    FoundFile found;
    std::vector<std::string> names;
    result = dos.FindFirst(spec, find, found);
    if (result == kDosAmbiguousName)
      for (const FoundFile& f : find.matches) names.push_back(f.name);
    if (result != kDosOk) return names;
    do names.push_back(found.name);
    while (dos.FindNext(find, found) == kDosOk);
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  DriveTable dos;
};

TEST_F(HostNames, TheNameAsSpeltWinsAndACaseOnlyMatchOfSeveralIsRefused) {
  using Names = std::vector<std::string>;
  const struct {
    const char* spec;
    int result;
    Names names;
  } cases[] = {
      {"C:\\T.DBF", kDosOk, {"T.DBF"}},
      {"C:\\t.dbf", kDosOk, {"t.dbf"}},
      {"C:\\t.DBF", kDosAmbiguousName, {"T.DBF", "t.dbf"}},
      {"C:\\*.DBF", kDosOk, {"Cust.Dbf", "T.DBF", "t.dbf"}},  // a pattern matches every spelling
      {"C:\\CUST.DBF", kDosOk, {"Cust.Dbf"}},                   // one file: case is ignored
      {"C:\\SUB\\INNER.DBF", kDosOk, {"inner.dbf"}},
      {"C:\\none.dbf", kDosNoMoreFiles, {}},
  };
  for (const auto& c : cases) {
    int result = -1;
    Names names = Find(c.spec, result);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(result, c.result) << c.spec;
    EXPECT_EQ(names, c.names) << c.spec;
  }
}

TEST_F(HostNames, FilesOpenByTheirOwnNameOnly) {
  const struct {
    const char* path;
    int result;
    uint32_t size;
  } cases[] = {
      {"C:\\t.dbf", kDosOk, 1},          {"C:\\T.DBF", kDosOk, 1},       {"C:\\T.dbf", kDosAmbiguousName, 0},
      {"C:\\cust.dbf", kDosOk, 1},       {"C:\\sub\\INNER.DBF", kDosOk, 2}, {"C:\\SUB\\none", kDosFileNotFound, 0},
      {"C:\\none\\x.dbf", kDosPathNotFound, 0},
  };
  for (const auto& c : cases) {
    DosHandle h = 0;
    EXPECT_EQ(dos.Open(c.path, OpenMode::kRead, h), c.result) << c.path;
    if (c.result != kDosOk) continue;
    uint32_t end = 0;
    EXPECT_EQ(dos.Seek(h, 0, SeekFrom::kEnd, end), kDosOk);
    EXPECT_EQ(end, c.size) << c.path;
    EXPECT_EQ(dos.Close(h), kDosOk);
  }
  // A write through one spelling leaves the other file alone.
  DosHandle h = 0;
  ASSERT_EQ(dos.Open("C:\\T.DBF", OpenMode::kReadWrite, h), kDosOk);
  uint32_t put = 0;
  const uint8_t z[] = {'z', 'z', 'z'};
  EXPECT_EQ(dos.Write(h, z, put), kDosOk);
  EXPECT_EQ(dos.Close(h), kDosOk);
  EXPECT_EQ(ReadBytes(dir / "T.DBF"), std::vector<uint8_t>({'z', 'z', 'z'}));
  EXPECT_EQ(ReadBytes(dir / "t.dbf"), std::vector<uint8_t>({'x'}));
  // Creating under a case-only spelling of several files names none of them.
  EXPECT_EQ(dos.Create("C:\\t.DBF", h), kDosAmbiguousName);
}

}  // namespace
}  // namespace vornhelm
