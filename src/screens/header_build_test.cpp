// Header construction through the scripted front: the layout built over the
// raw data of a wrecked table, the menu's moves and take-back, abandonment.
#include "screens/header_build.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "testing/header_tables.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

struct Built {
  std::string name;
  uint8_t type, width, decimals;
  bool operator==(const Built&) const = default;
};

std::vector<Built> Fields(const Program& p) {
  std::vector<Built> fields;
  for (int i = 1; i <= p.file.fieldCount; ++i) {
    const FieldDescriptor& d = *p.file.fields[static_cast<size_t>(i)];
    fields.push_back({d.Name(), d.Type(), d.WidthByte(), d.Decimals()});
  }
  return fields;
}

class Construction : public ::testing::Test {
 protected:
  void Open(std::vector<uint8_t> table) {
    f.Put("T.DBF", std::move(table));
    f.Start();
    f.p().shell.inputFileName = "T.DBF";
    f.Command(12);
    ASSERT_TRUE(f.p().State(InputOpen));
  }
  void Keys(const std::vector<int>& keys) {
    for (int key : keys) f.term.Key(key);
  }
  ShellFixture f;
};

TEST_F(Construction, BuildsTheLayoutOverTheRawData) {
  std::vector<uint8_t> table = LayoutTable(5);
  WreckHeader(table);
  Open(table);
  Keys(ConstructionKeys(kLayoutHeaderLength));
  EXPECT_EQ(BuildHeader(f.p()), kBuildFinished);
  EXPECT_EQ(f.term.Remaining(), 0u);
  const Program& p = f.p();
  EXPECT_EQ(Fields(p), (std::vector<Built>{{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"WHEN", 'D', 8, 0},
                                           {"OK", 'L', 1, 0}}));
  EXPECT_EQ(p.file.workingHeader.version, 0x03);
  EXPECT_EQ(p.file.fileKind, kKindPlain);
  EXPECT_EQ(p.file.workingHeader.headerLength, kLayoutHeaderLength);
  EXPECT_EQ(p.file.workingHeader.recordLength, kLayoutRecordLength);
  EXPECT_EQ(p.file.workingHeader.recordCount, 0u);
  EXPECT_TRUE(p.State(HeaderValid));
  EXPECT_TRUE(p.State(HeaderDirty));
  EXPECT_FALSE(p.State(HeaderBuildMode));
  EXPECT_FALSE(p.Damage(BadRecordLength));
  // The header it writes is the sound table's, but for its date and count.
  bool unknown = false;
  std::vector<uint8_t> written = WrittenHeaderImage(p, unknown);
  std::vector<uint8_t> sound = LayoutTable(5);
  sound.resize(kLayoutHeaderLength);
  for (size_t i : {1, 2, 3, 4}) written[i] = sound[i];
  EXPECT_EQ(written, sound);
}

TEST_F(Construction, TheGuidanceShowsOnceAndTheRecordFormFollowsTheStart) {
  Open(LayoutTable(2));
  // Right twice, Left once: the record form shows the data from byte 2.
  Keys({kKeyEnter, kKeyRight, kKeyRight, kKeyLeft, kKeyEscape, 'Y'});
  EXPECT_EQ(BuildHeader(f.p()), kBuildAbandoned);
  EXPECT_NE(f.ScreenAt(1).find("The beginning of the file is displayed above."), std::string::npos);
  EXPECT_EQ(f.ScreenAt(2).find("The beginning of the file is displayed above."), std::string::npos);
  EXPECT_NE(f.ScreenAt(4).find("FIELD1"), std::string::npos) << f.ScreenAt(4);
  EXPECT_EQ(f.p().file.workingHeader.recordLength, 1);
  EXPECT_FALSE(f.p().State(HeaderValid));
  EXPECT_FALSE(f.p().State(HeaderBuildMode));
  EXPECT_EQ(f.kit().HelpDepth(), 0u);
}

// Ctrl+Right jumps over the old header to where a header of whole
// descriptors ends at a record's deletion flag, PgDn moves by the old
// header's record length, Ctrl+Left back to the header's end; Enter on the
// bar starts a field rather than moving the start.
TEST_F(Construction, TheKeysOfTheBarMoveTheStartByHeaderAndByRecord) {
  Open(LayoutTable(3));
  Keys({kKeyEnter, kKeyCtrlRight, kKeyPageDown, kKeyCtrlLeft, kKeyEscape, 'Y'});
  EXPECT_EQ(BuildHeader(f.p()), kBuildAbandoned);
  auto field1 = [&](size_t event) {
    const std::string screen = f.ScreenAt(event);
    const size_t at = screen.find("FIELD1");
    return at == std::string::npos ? std::string() : screen.substr(at, screen.find('\n', at) - at);
  };
  EXPECT_NE(field1(2).find(LayoutName(1)), std::string::npos) << field1(2);
  EXPECT_NE(field1(3).find(LayoutName(2)), std::string::npos) << field1(3);
  EXPECT_NE(field1(4).find(LayoutName(1)), std::string::npos) << field1(4);

  ShellFixture g;
  g.Put("T.DBF", LayoutTable(3));
  g.Start();
  g.p().shell.inputFileName = "T.DBF";
  g.Command(12);
  for (int key : std::vector<int>{kKeyEnter, kKeyCtrlRight, kKeyEnter, kKeyEscape, kKeyEscape, kKeyEscape, 'Y'})
    g.term.Key(key);  // the type list and the name escaped, then the construction
  EXPECT_EQ(BuildHeader(g.p()), kBuildAbandoned);
  EXPECT_NE(g.ScreenAt(3).find("C - Character"), std::string::npos) << g.ScreenAt(3);  // the type list
}

TEST_F(Construction, BackAtTheFirstByteAndTakeBackWithoutFields) {
  Open(LayoutTable(2));
  Keys({kKeyEnter, 'L', 'T', 'N'});
  EXPECT_EQ(BuildHeader(f.p()), kBuildFinished);
  EXPECT_NE(f.ScreenAt(2).find("at beginning of file"), std::string::npos);
  // Finish without a field: a header of no fields, marked valid.
  EXPECT_EQ(f.p().file.fieldCount, 0);
  EXPECT_EQ(f.p().file.workingHeader.headerLength, 33);
  EXPECT_EQ(f.p().file.workingHeader.recordLength, 1);
  EXPECT_TRUE(f.p().State(HeaderValid));
}

TEST_F(Construction, TakeBackDropsTheLastFieldAndFreezesTheStart) {
  Open(LayoutTable(2));
  // A date field, then a logical one taken back, then the start is fixed:
  // neither the item nor the key moves it.
  Keys({kKeyEnter, 'F', kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter, kKeyEnter,
        'F', kKeyDown, kKeyDown, kKeyEnter, kKeyEnter, 'T', 'L', kKeyLeft, 'N'});
  EXPECT_EQ(BuildHeader(f.p()), kBuildFinished);
  EXPECT_EQ(Fields(f.p()), (std::vector<Built>{{"FIELD1", 'D', 8, 0}}));
  EXPECT_EQ(f.p().file.workingHeader.recordLength, 9);
}

TEST_F(Construction, EscapedVersionListAbandons) {
  Open(LayoutTable(2));
  const DbfHeader before = f.p().file.workingHeader;
  Keys({kKeyEscape});
  EXPECT_EQ(BuildHeader(f.p()), kBuildAbandoned);
  EXPECT_EQ(f.p().file.workingHeader, before);
  EXPECT_FALSE(f.p().State(HeaderBuildMode));
}

TEST_F(Construction, DecimalsAreAskedAgainUntilTheyFit) {
  Open(LayoutTable(2));
  std::vector<int> keys{kKeyEnter, 'F', kKeyDown, kKeyEnter};
  for (int i = 0; i < 4; ++i) keys.push_back(kKeyUp);
  for (int i = 0; i < 64; ++i) keys.push_back(kKeyLeft);
  for (int i = 0; i < 3; ++i) keys.push_back(kKeyRight);
  // Width 3: 2 decimals are refused, 1 is taken.
  for (int key : std::vector<int>{kKeyEnter, '2', kKeyEnter, kKeyEnter, '1', kKeyEnter, kKeyEnter, 'N'}) keys.push_back(key);
  Keys(keys);
  EXPECT_EQ(BuildHeader(f.p()), kBuildFinished);
  EXPECT_EQ(Fields(f.p()), (std::vector<Built>{{"FIELD1", 'N', 3, 1}}));
  EXPECT_EQ(f.EventsShowing("ERROR: decimal place cannot be larger than field width - 2."), 1);
}

}  // namespace
}  // namespace vornhelm
