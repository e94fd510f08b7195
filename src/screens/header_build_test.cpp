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
    const FieldDescriptor* d = p.file.fields[static_cast<size_t>(i)];
    if (d) fields.push_back({d->Name(), d->Type(), d->WidthByte(), d->Decimals()});
    else fields.push_back({"(none)", 0, 0, 0});  // a wrecked header counts more than it holds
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
  EXPECT_EQ(f.p().file.workingHeader.recordLength, kLayoutRecordLength);  // the table's own again
  EXPECT_TRUE(f.p().State(HeaderValid));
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

// Whichever way the construction is given up, the table's header is what it
// was before: the version, the fields, the validity and nothing pending.
TEST_F(Construction, AbandonedGivesBackTheHeaderAsItWas) {
  std::vector<uint8_t> wrecked = LayoutTable(3);
  WreckHeader(wrecked);
  const std::vector<int> oneFieldThenAbandon = {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter,  // FoxPro memo
                                                kKeyEnter, 'd', kKeyEnter, kKeyEnter,  // a date field
                                                kKeyEscape, 'Y'};
  const struct Case {
    const char* what;
    std::vector<uint8_t> table;
    std::vector<int> keys;
  } cases[] = {
      {"a sound header, a field defined, then abandoned", LayoutTable(3), oneFieldThenAbandon},
      {"a wrecked header, a field defined, then abandoned", wrecked, oneFieldThenAbandon},
      {"abandoned before the first field", LayoutTable(3), {kKeyEnter, kKeyEscape, 'Y'}},
  };
  constexpr uint32_t kHeaderState = HeaderValid | HeaderDirty | RecordBuffersReady;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture g;
    g.Put("T.DBF", c.table);
    g.Start();
    g.p().shell.inputFileName = "T.DBF";
    g.Command(12);
    const Program& p = g.p();
    const DbfHeader header = p.file.workingHeader;
    const std::vector<Built> fields = Fields(p);
    const int kind = p.file.fileKind;
    const uint32_t damage = p.DamageFlags, state = p.StateFlags & kHeaderState;
    const size_t recordBuffer = p.file.recordBuffer.size();
    for (int key : c.keys) g.term.Key(key);
    EXPECT_EQ(BuildHeader(g.p()), kBuildAbandoned);
    EXPECT_EQ(g.term.Remaining(), 0u);
    EXPECT_EQ(p.file.workingHeader, header);
    EXPECT_EQ(Fields(p), fields);
    EXPECT_EQ(p.file.fileKind, kind);
    EXPECT_EQ(p.DamageFlags, damage);
    EXPECT_EQ(p.StateFlags & kHeaderState, state);
    EXPECT_EQ(p.file.recordBuffer.size(), recordBuffer);
  }
}

// At the program's own screen: header repair chosen, the construction
// abandoned; the panel shows the output copy's header as it is on the disk,
// and leaving asks nothing about a header.
TEST(ConstructionAbandoned, LeavesNothingForThePanelOrTheCloseToWrite) {
  ShellFixture f;
  std::vector<uint8_t> wrecked = LayoutTable(3);
  WreckHeader(wrecked);
  f.Put("T.DBF", wrecked);
  f.p().OptionFlags |= kOptNoDiskCheck;
  size_t events = 0;
  auto keys = [&](std::initializer_list<int> list) {
    for (int key : list) f.term.Key(key);
    events += list.size();
  };
  keys({kKeyEnter, 's', kKeyEnter, kKeyEscape});  // T.DBF opened, the pull-down closed
  keys({AltKey('R'), 'h', 'O', 'U', 'T', '.', 'D', 'B', 'F', kKeyEnter});  // header repair, the output copy
  keys({'n', kKeyEnter});                           // no donor; the version
  keys({kKeyEnter, 'd', kKeyEnter, kKeyEnter});     // a date field
  keys({kKeyEscape, 'y'});                          // abandoned
  const size_t abandoned = events;                  // the next key is read with the panel back
  keys({AltKey('F'), 'x', 'y'});                    // Exit, and yes, leave
  EXPECT_EQ(f.RunAll(), 0);
  EXPECT_EQ(f.term.Remaining(), 0u);
  const std::string panel = f.ScreenAt(abandoned);
  EXPECT_NE(panel.find("Header length"), std::string::npos) << panel;
  EXPECT_NE(panel.find("OUT.DBF"), std::string::npos) << panel;
  EXPECT_EQ(panel.find("not yet written"), std::string::npos) << panel;
  EXPECT_EQ(f.EventsShowing("not yet written"), 0);
  EXPECT_EQ(f.EventsShowing("Write the changes"), 0);
  EXPECT_EQ(f.EventsShowing("Write it to the file anyway"), 0);
  EXPECT_EQ(f.Bytes("OUT.DBF"), wrecked);
  EXPECT_EQ(f.Bytes("T.DBF"), wrecked);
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
