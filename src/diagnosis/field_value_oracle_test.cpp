// What "a reader reads it" means, held against the readers themselves:
// dbfread and python3-dbf (a value or no value, without an error) and GDAL
// (no value). GDAL reads any bytes as some number, so only its "no value"
// counts. A missing tool fails the test.
#include "diagnosis/field_value.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testing/host_tools.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

const fs::path kPython = "/usr/bin/python3";
const fs::path kOgrInfo = "/usr/bin/ogrinfo";

// Prints, per table named, "1" when dbfread or python3-dbf reads field F of
// its one record without an error, else "0".
const char* const kReaders = R"(
import sys, warnings
warnings.filterwarnings('ignore')
import dbfread, dbf
def by_dbfread(path):
    try:
        list(dbfread.DBF(path, encoding='latin1'))[0]['F']
        return True
    except Exception:
        return False
def by_dbf(path):
    try:
        t = dbf.Table(path); t.open()
        try:
            t[0][0]
        finally:
            t.close()
        return True
    except Exception:
        return False
for path in sys.argv[1:]:
    print('1' if by_dbfread(path) or by_dbf(path) else '0')
)";

struct Case {
  char type;
  uint8_t width, decimals;
  std::string field;
  // A reader that skips NULs reads it, but NULs before a value, behind a
  // right-justified one or filling the field are taken for zeroed bytes.
  bool zeroedBytes = false;
};

// GDAL reads the field as no value: ogrinfo leaves it out or prints (null).
bool GdalReadsNull(const fs::path& table) {
  const CommandResult r = RunCommand({kOgrInfo.string(), "-ro", "-al", "-q", table.string()}, table.parent_path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const size_t at = r.out.find("  F (");
  return at == std::string::npos || r.out.find("(null)", at) != std::string::npos;
}

TEST(FieldValueOracle, ReadableMeansSomeReaderReadsIt) {
  ASSERT_TRUE(IsExecutable(kPython));
  ASSERT_TRUE(IsExecutable(kOgrInfo));
  const std::string nul(1, '\0');
  const Case cases[] = {
      {'N', 8, 2, "   12.50"},  {'N', 8, 2, "12.50   "},  {'N', 8, 2, " 1.5E+03"},     {'N', 8, 0, "     +12"},
      {'N', 8, 0, "********"},  {'N', 8, 0, "    12.5"},  {'N', 8, 2, "   12,50"},     {'N', 8, 2, "     .50"},
      {'F', 8, 3, "   1e-3 "},  {'N', 8, 0, "        "},  {'N', 8, 2, "1234." + nul + nul + nul},
      {'N', 8, 0, std::string(8, '\0'), true},           {'N', 8, 0, "   12" + nul + nul + nul, true},
      {'N', 8, 2, "  1 2.50"},  {'N', 8, 2, "   abc  "},
      {'N', 8, 2, "0   .   "},  {'N', 8, 2, "       -"},  {'N', 8, 2, "       ."},     {'N', 8, 2, "  12.5.0"},
      {'N', 8, 2, "  1.5E  "},  {'N', 8, 2, "***12.50"},  {'N', 8, 2, "  1*2.50"},  {'N', 8, 2, "  1" + nul + "2.50", true},
      {'D', 8, 0, "20240229"},  {'D', 8, 0, "        "},  {'D', 8, 0, "00000000"},
      {'D', 8, 0, std::string(8, '\0'), true},
      {'D', 8, 0, "20230229"},  {'D', 8, 0, "19801332"},  {'D', 8, 0, "NotAYear"},     {'D', 8, 0, "2024-1-1"},
  };
  TempDir dir;
  std::vector<std::string> argv = {kPython.string(), "-c", kReaders};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const fs::path table = dir / ("t" + std::to_string(i) + ".dbf");
    WriteBytes(table, TableBuilder().Field("F", c.type, c.width, c.decimals).Record(" " + c.field).Build());
    argv.push_back(table.string());
  }
  const CommandResult r = RunCommand(argv, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::istringstream verdicts(r.out);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string pythonReaders;
    ASSERT_TRUE(verdicts >> pythonReaders);
    const fs::path table = dir / ("t" + std::to_string(i) + ".dbf");
    const bool someReader = pythonReaders == "1" || GdalReadsNull(table);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.field.data()), c.field.size());
    const bool readable = ReadField(static_cast<uint8_t>(c.type), c.decimals, bytes).Readable();
    if (c.zeroedBytes) {
      EXPECT_TRUE(someReader && !readable) << c.type << " \"" << c.field << "\"";
    } else {
      EXPECT_EQ(readable, someReader) << c.type << " \"" << c.field << "\"";
    }
  }
}

}  // namespace
}  // namespace vornhelm
