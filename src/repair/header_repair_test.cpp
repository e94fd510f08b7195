// Header repair through the scripted front on tables in memory: from a
// donor, over a longer old header, by construction, and the ways out.
#include "repair/header_repair.h"

#include <gtest/gtest.h>

#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "screens/header_repair_screens.h"
#include "screens/recommended_repair.h"
#include "testing/header_tables.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

constexpr int kHeaderRepairCommand = 24;

class Repair : public ::testing::Test {
 protected:
  void Open(const std::vector<uint8_t>& table) {
    damaged = table;
    f.Put("T.DBF", table);
    f.Start();
    f.p().shell.inputFileName = "T.DBF";
    f.Command(12);
    ASSERT_TRUE(f.p().State(InputOpen));
  }
  void Type(const std::string& text) {
    f.term.Type(text);
    f.term.Key(kKeyEnter);
  }
  void Keys(const std::vector<int>& keys) {
    for (int key : keys) f.term.Key(key);
  }
  // The re-alignment accepted, the record count reset, the closing message.
  void AcceptTheRest() { Keys({kKeyEnter, 'Y', 'Y', kKeyEnter}); }
  // Header repair into OUT.DBF from DONOR.DBF, whose header has no errors,
  // every question answered yes.
  void DonorRepairKeys() {
    Type("OUT.DBF");
    f.term.Key('Y');
    Type("DONOR.DBF");
    f.term.Key(kKeyEnter);
    AcceptTheRest();
  }
  void RepairFromDonor() {
    DonorRepairKeys();
    f.Command(kHeaderRepairCommand);
    EXPECT_EQ(f.term.Remaining(), 0u);
  }

  ShellFixture f;
  std::vector<uint8_t> damaged;
};

TEST_F(Repair, FromADonorGivesTheRecordsBack) {
  std::vector<uint8_t> table = LayoutTable(50);
  WreckHeader(table);
  Open(table);
  f.Put("DONOR.DBF", LayoutTable(5, 100));
  RepairFromDonor();
  EXPECT_EQ(f.EventsShowing(" ok to re-align past 161 characters of file?"), 1);
  EXPECT_EQ(f.Bytes("OUT.DBF"), LayoutTable(50));
  EXPECT_EQ(f.Bytes("T.DBF"), damaged);
  // The output file is the working file now, in place.
  EXPECT_EQ(f.p().shell.inputFileName, "OUT.DBF");
  EXPECT_FALSE(f.p().State(OutputCopy));
  EXPECT_TRUE(f.p().State(InputOpen | HeaderValid));
  EXPECT_EQ(f.p().file.workingHeader.recordCount, 50u);
}

// A Visual FoxPro donor gives its layout, backlink and all, to the copy.
TEST_F(Repair, FromAVisualFoxProDonorKeepsItsLayout) {
  const uint16_t withBacklink = kLayoutHeaderLength + 263;
  auto visualFoxPro = [withBacklink](int count, int first) {
    std::vector<uint8_t> table = LayoutTable(count, first, withBacklink);
    table[0] = 0x30;
    const std::string backlink = "SHOP.DBC";
    std::copy(backlink.begin(), backlink.end(), table.begin() + kLayoutHeaderLength);
    return table;
  };
  std::vector<uint8_t> table = visualFoxPro(50, 1);
  WreckHeader(table);
  Open(table);
  f.Put("DONOR.DBF", visualFoxPro(5, 100));
  RepairFromDonor();
  EXPECT_EQ(f.Bytes("OUT.DBF"), visualFoxPro(50, 1));
  EXPECT_EQ(f.p().file.layout.dialect, TableDialect::kVisualFoxPro);
}

TEST_F(Repair, AnOldHeaderLongerThanTheDonorsIsCutAway) {
  std::vector<uint8_t> table = LayoutTable(50, 1, kLayoutHeaderLength + 64);
  WreckHeader(table);
  Open(table);
  f.Put("DONOR.DBF", LayoutTable(3, 200));
  DonorRepairKeys();
  f.Command(kHeaderRepairCommand);
  EXPECT_EQ(f.EventsShowing(" ok to re-align past 225 characters of file?"), 1);
  const std::vector<uint8_t> out = f.Bytes("OUT.DBF");
  const std::vector<uint8_t> sound = LayoutTable(50);
  // The repaired table, then what is left of the full copy behind it.
  ASSERT_EQ(out.size(), table.size());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(sound.size())), sound);
  EXPECT_EQ(f.Bytes("T.DBF"), damaged);
}

TEST_F(Repair, ByConstructionOverTheRawData) {
  std::vector<uint8_t> table = LayoutTable(50);
  WreckHeader(table);
  Open(table);
  Type("OUT.DBF");
  f.term.Key('N');
  Keys(ConstructionKeys(kLayoutHeaderLength));
  AcceptTheRest();
  f.Command(kHeaderRepairCommand);
  EXPECT_EQ(f.term.Remaining(), 0u);
  std::vector<uint8_t> out = f.Bytes("OUT.DBF");
  std::vector<uint8_t> sound = LayoutTable(50);
  ASSERT_EQ(out.size(), sound.size());
  for (size_t i : {1, 2, 3}) out[i] = sound[i];  // dated today
  EXPECT_EQ(out, sound);
  EXPECT_EQ(f.Bytes("T.DBF"), damaged);
}

// Six fields under a header that is garbage from its first byte to its
// last: the start placed with one key, each field with its type's letter and
// the proposals taken (the last field's stops before the next record's
// deletion flag), in fewer than 30 keys from the version list to Finish;
// every record comes back.
TEST_F(Repair, ASixFieldHeaderIsBuiltInFewerThanThirtyKeys) {
  TableBuilder builder;
  builder.Field("NAME", 'C', 12).Field("CODE", 'C', 6).Field("WHEN", 'D', 8).Field("PAID", 'L', 1)
      .Field("QTY", 'N', 6).Field("CITY", 'C', 10);
  for (int k = 1; k <= 30; ++k)
    builder.Row({"Name" + std::to_string(k), "AB" + std::to_string(k % 10), "202401" + std::to_string(10 + k % 19),
                 k % 2 ? "T" : "F", std::to_string(k * 7), k % 3 ? "Paris" : "Oslo"});
  const std::vector<uint8_t> sound = builder.Build();
  constexpr size_t kHeader = 32 * 6 + 33, kLength = 1 + 12 + 6 + 8 + 1 + 6 + 10;
  std::vector<uint8_t> table = sound;
  for (size_t i = 0; i < kHeader; ++i) table[i] = static_cast<uint8_t>(0xB0 + i % 37);
  Open(table);
  Type("OUT.DBF");
  f.term.Key('N');  // no donor: build
  const std::vector<int> building = {
      kKeyEnter,                                        // the version: dBASE III
      kKeyCtrlRight,                                    // over the old header
      kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter,       // C, its width, its name
      kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter,       // C
      kKeyEnter, 'd', kKeyEnter, kKeyEnter,             // D (width 8), name
      kKeyEnter, 'l', kKeyEnter, kKeyEnter,             // L (width 1), name
      kKeyEnter, 'n', kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter,  // N, width, no decimals, name
      kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter,       // C, the last
      'N',                                              // Finish
  };
  EXPECT_LT(building.size(), 30u);
  Keys(building);
  AcceptTheRest();
  f.Command(kHeaderRepairCommand);
  EXPECT_EQ(f.term.Remaining(), 0u);
  const std::vector<uint8_t> out = f.Bytes("OUT.DBF");
  ASSERT_EQ(out.size(), sound.size());
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + kHeader, out.end()), std::vector<uint8_t>(sound.begin() + kHeader, sound.end()));
  const DbfHeader& h = f.p().file.workingHeader;
  EXPECT_EQ(h.headerLength, kHeader);
  EXPECT_EQ(h.recordLength, kLength);
  EXPECT_EQ(h.recordCount, 30u);
  EXPECT_EQ(f.Bytes("T.DBF"), damaged);
}

TEST_F(Repair, WaysOutLeaveTheInputAsItWas) {
  std::vector<uint8_t> table = LayoutTable(5);
  WreckHeader(table);
  Open(table);
  // No output file: 6009, the input open again as before.
  f.term.Key(kKeyEscape);
  EXPECT_EQ(HeaderRepair(f.p(), f.shell(), kHeaderRepairScreens), kNoOutputFile);
  EXPECT_TRUE(f.p().State(InputOpen));
  EXPECT_FALSE(f.p().State(OutputCopy));
  // Esc at the donor question, then a donor that is not there: 324.
  Type("OUT.DBF");
  f.term.Key(kKeyEscape);
  EXPECT_EQ(HeaderRepair(f.p(), f.shell(), kHeaderRepairScreens), kHeaderSourceFailed);
  // The output copy stays chosen: no second prompt.
  f.term.Key('Y');
  Type("NONE.DBF");
  f.term.Key(kKeyEnter);
  EXPECT_EQ(HeaderRepair(f.p(), f.shell(), kHeaderRepairScreens), kHeaderSourceFailed);
  EXPECT_EQ(f.EventsShowing("Error opening NONE.DBF for header read."), 1);
  EXPECT_EQ(f.term.Remaining(), 0u);
  EXPECT_EQ(f.Bytes("T.DBF"), damaged);
}

TEST_F(Repair, TooShortForAHeaderRecommendsHeaderRepairAndEnterRunsIt) {
  f.term.Key(kKeyEnter);  // "Unable to read header. File too small to salvage."
  Open(std::vector<uint8_t>(20, 'x'));
  f.p().SetState(DiskChecked | DiskClean);
  f.term.Key(kKeyEnter);   // the header test of the diagnosis says so again
  f.term.Key(kKeyEnter);   // the report: run the recommended repair
  f.term.Key(kKeyEscape);  // the output file prompt of header repair
  f.term.Key(kKeyEnter);   // the input opened again, still too small
  RunDiagnosis(f.p(), f.shell());
  EXPECT_EQ(f.EventsShowing(" Recommended repair:  Header replacement."), 1);
  EXPECT_EQ(f.EventsShowing("Enter the name of the output file for the header repair:"), 1);
  EXPECT_EQ(f.p().RepairCode, kRepairHeader);
  EXPECT_EQ(f.term.Remaining(), 0u);
}

}  // namespace
}  // namespace vornhelm
