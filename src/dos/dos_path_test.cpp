/*
 * Checks the path helpers against DOS behaviour with fixed cases. It covers wildcard matching on
 * short and long names of either case, parsing into a drive, a root flag and components, and
 * splitting into the four parts that SplitPath returns.
 */
#include "dos/dos_path.h"

#include <gtest/gtest.h>

namespace vornhelm {
namespace {

TEST(DosPattern, MatchesLikeDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.DBF", "sales.dbf", true},
      {"*.DBF", "SALES.DBT", false},
      {"*.DBF", "README", false},
      {"S?LES.DBF", "sales.dbf", true},
      {"SALE?.DBF", "SALE.DBF", true},    // "?" may match nothing at the end of a part
      {"SALE?.DBF", "SALES1.DBF", false},
      {"*.*", "README", true},
      {"*", "anything.at.all", true},
      {"README", "readme", true},
      {"README", "readme.txt", false},
      {"my.table.dbf", "MY.TABLE.DBF", true},  // long names split at their last dot
      {"*.D?F", "x.dbf", true},
      {"*.D?F", "x.db", false},
      {"A*.DBF", "b.dbf", false},
  };
  // Each failing row prints its pattern and name, so the row that broke can be seen in the output.
  for (const Case& c : cases)
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(DosPath, ParsesDrivesAndSeparators) {
  ParsedPath p = ParseDosPath("c:\\DATA/sub\\FILE.DBF");
  EXPECT_EQ(p.drive, 'C');
  EXPECT_TRUE(p.absolute);
  EXPECT_EQ(p.components, (std::vector<std::string>{"DATA", "sub", "FILE.DBF"}));
  // A relative path keeps ".." as a plain component; DriveTable::Resolve is what climbs it.
  ParsedPath relative = ParseDosPath("..\\x.dbf");
  EXPECT_EQ(relative.drive, 0);
  EXPECT_FALSE(relative.absolute);
  EXPECT_EQ(relative.components, (std::vector<std::string>{"..", "x.dbf"}));
}

TEST(DosPath, SplitsIntoDriveDirectoryNameExtension) {
  PathParts parts = SplitPath("A:\\DATA\\SALES.DBF");
  EXPECT_EQ(parts.drive, "A:");
  EXPECT_EQ(parts.directory, "\\DATA\\");
  EXPECT_EQ(parts.name, "SALES");
  EXPECT_EQ(parts.extension, ".DBF");
  // A bare name has no drive, directory or extension, and each of these stays an empty string.
  PathParts bare = SplitPath("NAME");
  EXPECT_EQ(bare.drive, "");
  EXPECT_EQ(bare.directory, "");
  EXPECT_EQ(bare.name, "NAME");
  EXPECT_EQ(bare.extension, "");
}

}  // namespace
}  // namespace vornhelm
