// The file list: its lines, the mask, and the name taken from it.
#include "app/file_selection.h"

#include <gtest/gtest.h>

#include "testing/shell_fixture.h"

namespace vornhelm {
namespace {

// Packs the date the same way DirectoryListEntry unpacks it; 2025-12-03 gives (45 << 9) | (12 <<
// 5) | 3.
uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

TEST(FileList, EntryLayout) {
  struct Case {
    FoundFile file;
    std::string line;
  } cases[] = {
      {{"CUST.DBF", 146, DosDate(2025, 12, 3)}, "         CUST.DBF      146 12/ 3/2025"},
      {{"ABCDEFGH.DBF", 12345678, DosDate(1980, 1, 1)}, "     ABCDEFGH.DBF 12345678  1/ 1/1980"},
      {{"a_very_long_host_name.dbf", 0, DosDate(2107, 9, 30)},
       " a_very_long_host_name.dbf        0  9/30/2107"},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryListEntry(c.file), c.line);
}

// The fixture holds two 8.3 tables, a text file, a name with a blank and a directory whose name
// matches *.DBF.
struct Listed : ShellFixture {
  Listed() {
    Put("ABCDEFGH.DBF", {3});
    Put("B.DBF", {3});
    Put("NOTES.TXT", {3});
    Put("customer history.dbf", {3});
    drive->MakeDirectory({"DIR.DBF"});
    Start();
  }
  // Runs the list with `keys`; returns the result and the name chosen.
  std::pair<int, std::string> Choose(std::initializer_list<int> keys) {
    for (int key : keys) term.Key(key);
    // The "unchanged" value shows whether ChooseInputFile wrote `chosen` at all.
    std::string chosen = "unchanged";
    const int result = ChooseInputFile(p(), kit(), chosen);
    return {result, chosen};
  }
};

TEST(FileList, TheMaskChoosesTheFiles) {
  struct Case {
    std::string mask;
    std::vector<std::string> shown, hidden;
  } cases[] = {
      {"*.DBF", {"ABCDEFGH.DBF", "B.DBF", "customer history.dbf"}, {"NOTES.TXT", "DIR.DBF"}},
      {"B*.*", {"B.DBF"}, {"ABCDEFGH.DBF", "NOTES.TXT"}},
      {"*.XYZ", {}, {"ABCDEFGH.DBF", "B.DBF", "NOTES.TXT"}},  // nothing: an empty list
  };
  // Each mask gets a fresh fixture and is left with Escape, so the result is 0 and the name is
  // untouched. The screen must list only the matching files, and never the directory DIR.DBF.
  for (const Case& c : cases) {
    Listed f;
    f.p().shell.fileMask = c.mask;
    EXPECT_EQ(f.Choose({kKeyEscape}), std::make_pair(0, std::string("unchanged")));
    const std::string screen = f.ScreenAt(0);
    for (const std::string& name : c.shown) EXPECT_NE(screen.find(name), std::string::npos) << name;
    for (const std::string& name : c.hidden) EXPECT_EQ(screen.find(name), std::string::npos) << name;
    EXPECT_NE(screen.find("Highlight desired file and press Enter"), std::string::npos);
    EXPECT_NE(screen.find("Select input file"), std::string::npos);  // the title, message 34
    // After Escape, no list context and no help level may remain pushed.
    EXPECT_EQ(f.kit().Lists().Depth(), 0);
    EXPECT_EQ(f.kit().HelpDepth(), 0u);
  }
}

TEST(FileList, TheNameIsTakenWhole) {
  Listed f;
  // The three tables sort as ABCDEFGH.DBF, B.DBF and "customer history.dbf", because case is
  // ignored. End therefore reaches the name with the blank, and it must come back whole.
  EXPECT_EQ(f.Choose({kKeyEnter}), std::make_pair(1, std::string("ABCDEFGH.DBF")));  // 8.3: 12 characters
  EXPECT_EQ(f.Choose({kKeyDown, kKeyEnter}), std::make_pair(1, std::string("B.DBF")));
  EXPECT_EQ(f.Choose({kKeyEnd, kKeyEnter}), std::make_pair(1, std::string("customer history.dbf")));
}

// The list is by name, whatever the directory's order and the names' case,
// and a typed letter moves to the next name that begins with it.
TEST(FileList, SortedByNameWithTypeAhead) {
  ShellFixture f;
  for (const char* name : {"ZETA.DBF", "beta.dbf", "ALPHA.DBF", "Bravo.dbf", "MIKE.DBF"}) f.Put(name, {3});
  f.Start();
  // Sorted, the names are ALPHA, beta, Bravo, MIKE, ZETA. Two Downs land on Bravo, and a second
  // 'b' moves on from beta to Bravo.
  const std::vector<std::pair<std::vector<int>, std::string>> cases = {
      {{kKeyEnter}, "ALPHA.DBF"},
      {{kKeyDown, kKeyDown, kKeyEnter}, "Bravo.dbf"},
      {{'z', kKeyEnter}, "ZETA.DBF"},
      {{'b', 'b', kKeyEnter}, "Bravo.dbf"},
      {{'M', kKeyEnter}, "MIKE.DBF"},
  };
  for (const auto& [keys, name] : cases) {
    for (int key : keys) f.term.Key(key);
    std::string chosen;
    EXPECT_EQ(ChooseInputFile(f.p(), f.kit(), chosen), 1);
    EXPECT_EQ(chosen, name);
  }
}

TEST(FileList, AFullListContextStackGivesNoList) {
  Listed f;
  // With the stack already full, the list cannot be pushed; reading no key events proves nothing
  // was shown.
  for (int i = 0; i < ListContexts::kMaxDepth; ++i) f.kit().Lists().Push();
  std::string chosen = "unchanged";
  EXPECT_EQ(ChooseInputFile(f.p(), f.kit(), chosen), 0);
  EXPECT_EQ(f.term.EventsRead(), 0u);
}

}  // namespace
}  // namespace vornhelm
