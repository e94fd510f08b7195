// F1 wherever the user stands: on every item of the main menu it shows that
// item's own help; at the questions of the repairs it shows help and the
// question comes back, the answer after it doing what it would have done.
// After the help the screen is as it was.
#include <gtest/gtest.h>

#include <set>

#include "testing/fat_image_builder.h"
#include "testing/header_tables.h"
#include "testing/help_walk.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

bool Shows(const ShellFixture& f, size_t event, const std::string& text) {
  return f.ScreenAt(event).find(text) != std::string::npos;
}

TEST(HelpWalk, EveryMenuItemHasHelpOfItsOwnAndF1LeavesTheScreenAsItWas) {
  ShellFixture f;
  f.Start();
  Menu menu = *f.kit().LoadMenu("MAIN");
  Script s{f.term};
  s.Key(kKeyEnter);  // the start-up notice; the menu opens on File
  s.Key(kKeyEscape);
  std::vector<std::string> titles;  // expected at each F1, in order
  std::set<int> contexts;
  for (const MenuItem& bar : menu.items) {
    s.Key(AltKey(bar.hot));
    ASSERT_NE(bar.help, 0) << bar.label;
    if (!bar.IsPullDown()) {
      // A bar item acts at once (Options): its form explains itself.
      s.Help().Key(kKeyEscape);
      titles.push_back(f.kit().HelpFor(bar.help)->title);
      continue;
    }
    for (size_t i = 0; i < bar.items.size(); ++i) {
      const MenuItem& item = bar.items[i];
      if (i > 0) s.Key(kKeyDown);
      s.Help();
      ASSERT_NE(item.help, 0) << item.label;
      ASSERT_NE(f.kit().HelpFor(item.help), nullptr) << item.label;
      titles.push_back(f.kit().HelpFor(item.help)->title);
      contexts.insert(item.help);
    }
    s.Key(kKeyEscape);  // the pull-down closed: the bar item itself
    s.Help();
    titles.push_back(f.kit().HelpFor(bar.help)->title);
    contexts.insert(bar.help);
  }
  s.Key(kKeyEscape);  // read with the screen after the last help
  f.run->StartupNotice();
  EXPECT_THROW(f.run->RunMainMenu(), ScriptEnded);
  ASSERT_EQ(s.helps.size(), titles.size());
  for (size_t n = 0; n < s.helps.size(); ++n) {
    const size_t at = s.helps[n];
    EXPECT_TRUE(Shows(f, at + 1, titles[n])) << titles[n] << "\n" << f.ScreenAt(at + 1);
    EXPECT_EQ(f.ScreenAt(at + 2), f.ScreenAt(at)) << titles[n];
  }
  // Not one help for all: the items of the menu explain different things.
  EXPECT_GT(contexts.size(), 25u);
}

// The repairs of tables, each scenario walked with and without F1 at every
// question (testing/help_walk.h).
std::vector<uint8_t> CountTooLarge() {
  std::vector<uint8_t> t = TableBuilder().Field("NAME", 'C', 10).Row({"Ann"}).Row({"Bob"}).Build();
  t[4] = 9;  // nine records counted, two there
  return t;
}

std::vector<uint8_t> WreckedLayout() {
  std::vector<uint8_t> t = LayoutTable(3);
  WreckHeader(t);
  return t;
}

std::vector<uint8_t> EofInRecords() {
  std::vector<uint8_t> t = TableBuilder().Field("NAME", 'C', 10).Row({"Ann"}).Row({"Bob"}).Row({"Cid"}).Build();
  t[t.size() - 1 - 11] = 0x1A;  // record 3 begins with an end-of-file mark
  return t;
}

// Twelve records, five bytes inserted in front of record 6.
std::vector<uint8_t> InsertedBytes() {
  TableBuilder b;
  b.Field("NAME", 'C', 10).Field("QTY", 'N', 5);
  for (int k = 1; k <= 12; ++k) b.Row({"Name" + std::to_string(k), std::to_string(k * 3)});
  std::vector<uint8_t> t = b.Build();
  const size_t record6 = 32 + 2 * 32 + 1 + 5 * 16;
  t.insert(t.begin() + static_cast<long>(record6), 5, 'X');
  return t;
}

// Drive A:, a FAT floppy in memory, made current, holding T.DBF whose
// directory entry gives it one cluster of its two: the disk diagnosis
// offers external repair.
void SizeErrorOnDriveA(ShellFixture& f) {
  testing_fat::FatImage image(testing_fat::Geometry::Floppy144());
  TableBuilder b;
  b.Field("NAME", 'C', 10).Field("QTY", 'N', 5);
  for (int k = 1; k <= 60; ++k) b.Row({"Name" + std::to_string(k), std::to_string(k)});
  image.AddFile("T.DBF", b.Build());  // 1 058 bytes
  image.SetFileSize("T.DBF", 300);
  MountDriveA(f, image.Bytes());
}

TEST(HelpWalk, AtEveryQuestionOfTheRepairsHelpGivesTheQuestionBack) {
  const Scenario scenarios[] = {
      {"a count reset from the report, then the header written on leaving",
       [](ShellFixture& f) { f.Put("T.DBF", CountTooLarge()); },
       [](Script& s) {
         s.Key(AltKey('D')).Key('d').Help().Key(kKeyEnter);  // the report: Enter runs the reset
         s.Help().Key(kKeyEnter);                             // its box
         s.Key(kKeyEscape).Key(AltKey('F')).Key('x').Help().Key(kKeyEnter);  // leave?
         s.Help().Key(kKeyEnter);                             // write the header?
       },
       {{"Press Enter to execute repair or ESC to cancel.", "Recommended repair"},
        {"Record count set to 2.", "Diagnose file"},
        {"Do you really want to leave", "Leave VORNHELM?"},
        {"Write the changes to the input file?", "Write the changed header?"}},
       [](ShellFixture& f) { EXPECT_EQ(f.Bytes("T.DBF")[4], 2); }},
      {"end-of-file marks removed",
       [](ShellFixture& f) { f.Put("T.DBF", EofInRecords()); },
       [](Script& s) {
         s.Key(AltKey('R')).Key('e').Help().Key('y');  // the records the header counts
         s.Help().Key(kKeyEnter);                      // how many went
       },
       {{"Remove the end-of-file marks from the records the header counts?", "Remove the marks from the counted records?"},
        {"1 EOF's eliminated from file.", "End-of-file mark removal"}},
       [](ShellFixture& f) { EXPECT_EQ(f.Bytes("T.DBF")[f.Bytes("T.DBF").size() - 1 - 11], ' '); }},
      {"end-of-file marks removed up to the end of the file",
       [](ShellFixture& f) { f.Put("T.DBF", EofInRecords()); },
       [](Script& s) {
         s.Key(AltKey('R')).Key('e').Help().Key('n');  // not just the counted records
         s.Help().Key('y');                             // up to the end of the file
         s.Help().Key(kKeyEnter);
       },
       {{"Remove the end-of-file marks from the records the header counts?", "Remove the marks from the counted records?"},
        {"from the current record to the end of the", "Remove the marks up to the end of the file?"},
        {"EOF's eliminated from file.", "End-of-file mark removal"}}},
      {"a header built, then abandoned",
       [](ShellFixture& f) { f.Put("T.DBF", WreckedLayout()); },
       [](Script& s) {
         s.Key(AltKey('R')).Key('h').Help().Type("OUT.DBF").Key(kKeyEnter);  // the output file
         s.Help().Key('n');             // donor or new header?
         s.Help().Key(kKeyEnter);       // the version
         s.Help().Key(kKeyEscape);      // the bar of the construction
         s.Help().Key('y');             // abandon?
       },
       {{"output file", "Output file"},
        {"Take the header from a donor file?", "Donor or new header"},
        {"", "Choosing the version"},
        {"start Field", "Building a header"},
        {"Abandon the header being built?", "Abandon the header being built?"}},
       [](ShellFixture& f) { EXPECT_EQ(f.Bytes("T.DBF"), WreckedLayout()); }},
      {"a header from a donor",
       [](ShellFixture& f) {
         f.Put("T.DBF", WreckedLayout());
         f.Put("W.DBF", LayoutTable(2, 10));  // after T.DBF in the file list
       },
       [](Script& s) {
         s.Key(AltKey('R')).Key('h').Help().Type("OUT.DBF").Key(kKeyEnter);  // the output file
         s.Help().Key('y');                            // donor or new header?
         s.Help().Type("W.DBF").Key(kKeyEnter);        // the donor's name
         s.Help().Key(kKeyEnter);                      // the donor's header read
         s.Help().Key(kKeyEnter);                      // the first record placed
         s.Help().Key('y');                            // the old header's bytes removed
         s.Help().Key('y');                            // the count
         s.Help().Key(kKeyEnter);                      // done
       },
       {{"output file", "Output file"},
        {"Take the header from a donor file?", "Donor or new header"},
        {"donor", "Donor file name"},
        {"Header file read, header contains no errors.", "Header read from the donor"},
        {"arrow keys to slide, CR to end", "Where the first record begins"},
        {"The bytes to remove lie in front of the first record.", "Re-aligning records"},
        {"Shall the record count be set to 3", "Set the record count?"},
        {"Header repair complete", "Header repair complete"}},
       [](ShellFixture& f) {
         const std::vector<uint8_t> out = f.Bytes("OUT.DBF");
         ASSERT_EQ(out.size(), LayoutTable(3).size());
         EXPECT_EQ(out[4], 3);
         EXPECT_TRUE(std::equal(out.begin() + kLayoutHeaderLength, out.end(), LayoutTable(3).begin() + kLayoutHeaderLength));
       }},
      {"external repair offered by the disk report",
       SizeErrorOnDriveA,
       [](Script& s) {
         s.Key(AltKey('D')).Key('d').Help().Key(kKeyEnter);  // the disk report: Enter runs external repair
         s.Help().Key('n');                                  // its first question
       },
       {{"Press Enter to execute external repair or ESC to cancel.", "The disk report"},
        {"Was the file cut off at the end of its records?", "Join the data at the end of the records?"}}},
      {"a file deleted",
       [](ShellFixture& f) {
         f.Put("T.DBF", CountTooLarge());
         f.Put("X.DBF", CountTooLarge());
       },
       [](Script& s) {
         s.Key(AltKey('F')).Key('d').Type("X.DBF").Key(kKeyEnter);
         s.Help().Key('y');
       },
       {{"Confirm to delete", "Delete the file?"}},
       [](ShellFixture& f) { EXPECT_FALSE(f.Exists("X.DBF")); }},
      {"an output copy over an existing file",
       [](ShellFixture& f) {
         f.Put("T.DBF", CountTooLarge());
         f.Put("X.DBF", {1, 2, 3});
       },
       [](Script& s) {
         s.Key(AltKey('F')).Key('o').Type("X").Key(kKeyEnter);  // the extension comes with the name
         s.Help().Key('y');
       },
       {{"The file already exists. Overwrite it?", "Overwrite the file?"}},
       [](ShellFixture& f) { EXPECT_EQ(f.Bytes("X.DBF"), CountTooLarge()); }},
      {"records re-aligned in record repair, then the count",
       [](ShellFixture& f) { f.Put("T.DBF", InsertedBytes()); },
       [](Script& s) {
         s.Key(AltKey('R')).Key('r');         // the record form at record 1
         s.Key('g').Help().Type("6").Key(kKeyEnter);  // to record 6
         s.Key('a').Help().Key(kKeyEnter);    // the slide after the search
         s.Help().Key('y');                   // remove the bytes?
         s.Key('q').Help().Key('y');          // the count after the re-alignment
         s.Help().Key(kKeyEscape);  // back on the menu bar: the panel whole, F1 on the bar's item
       },
       {{"Enter the record number to go to", "Go to a record"},
        {"arrow keys to slide, CR to end", "Record repair and the record form"},
        {"ok to re-align past 5 characters of file?", "Re-aligning records"},
        {"record count", "Set the record count?"},
        {"Last repair         Record repair", "The Repair menu"}}},
  };
  for (const Scenario& c : scenarios) WalkScenario(c);
}

}  // namespace
}  // namespace vornhelm
