// The F1 walk over the questions of the disk tools and of the byte and
// binary editors, on FAT floppies in memory: un-cross-link with the input
// sound or damaged, automatic and manual unzap, and every prompt, question
// and box behind the editors' Alt keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "testing/fat_image_builder.h"
#include "testing/help_walk.h"
#include "testing/table_volume.h"

namespace vornhelm {
namespace {

using testing_fat::FatImage;
using testing_fat::Geometry;
using testing_fat::SampleTable;

// T.DBF and X.DBF, whose chains merge: with `inputSound` X runs into T's
// fourth cluster, else T runs into X's second and T's own tail is lost.
std::vector<uint8_t> CrossLinked(bool inputSound) {
  FatImage image(Geometry::Floppy144());
  image.AddFile("T.DBF", SampleTable(40, 60));  // five clusters
  image.AddFile("X.DBF", SampleTable(20, 60));  // three clusters
  const std::vector<uint32_t> t = image.ChainOf(image.FirstCluster("T.DBF"));
  const std::vector<uint32_t> x = image.ChainOf(image.FirstCluster("X.DBF"));
  if (inputSound) image.SetFat(x[1], t[3]);
  else image.SetFat(t[1], x[1]);
  return image.Bytes();
}

// T.DBF of `records` records of 60 bytes, emptied by ZAP.
std::vector<uint8_t> Zapped(uint32_t records) {
  FatImage image(Geometry::Floppy144());
  image.AddFile("T.DBF", SampleTable(records, 60));
  testing_fat::ZapTable(image, "T.DBF");
  return image.Bytes();
}

std::vector<uint8_t> OnFloppy(const std::vector<uint8_t>& table) {
  FatImage image(Geometry::Floppy144());
  image.AddFile("T.DBF", table);
  return image.Bytes();
}

// After an unzap the menu waits on its bar: the panel shows the records
// brought back and the unzap as the last repair, with no pull-down over it.
void ExpectPanelWhole(const ShellFixture& f, int records) {
  const std::string screen = f.Screen();
  EXPECT_NE(screen.find("Record count        " + std::to_string(records)), std::string::npos) << screen;
  EXPECT_NE(screen.find("Last repair         Unzap"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Automatic unzap"), std::string::npos) << screen;
}

// The FAT of drive A: as the walk left it.
FatImage VolumeOf(ShellFixture& f) { return FatImage(testing_fat::VolumeBytes(f.p())); }

TEST(HelpWalk, AtEveryQuestionOfTheDiskToolsHelpGivesTheQuestionBack) {
  const Scenario scenarios[] = {
      {"un-cross-link, the input sound",
       [](ShellFixture& f) { MountDriveA(f, CrossLinked(true)); },
       [](Script& s) {
         s.Key(AltKey('D')).Key('d').Help().Key(kKeyEnter);  // the disk report: Enter runs un-cross-link
         s.Help().Key('y');                                  // cut the other file
         s.Help().Key(kKeyEnter);                            // the table's own report
       },
       {{"Press Enter to correct the cross-linking or ESC to cancel.", "The disk report"},
        {"The other file of the cross-link is damaged. Cut it off at the cross-link?", "Cut the other file?"},
        {"No repairs necessary", "Recommended repair"}},
       [](ShellFixture& f) {
         const FatImage before(CrossLinked(true)), after = VolumeOf(f);
         EXPECT_EQ(after.ChainOf(after.FirstCluster("T.DBF")), before.ChainOf(before.FirstCluster("T.DBF")));
         EXPECT_EQ(after.ChainOf(after.FirstCluster("X.DBF")).size(), 2u);
       }},
      {"un-cross-link, the input damaged, then external repair",
       [](ShellFixture& f) { MountDriveA(f, CrossLinked(false)); },
       [](Script& s) {
         s.Key(AltKey('D')).Key('d').Help().Key(kKeyEnter);
         s.Help().Key('y');        // cut the input file
         s.Help().Key('y');        // its lost tail joined again
         s.Help().Key(kKeyEnter);  // done
         s.Help().Key(kKeyEnter);  // the table's own report
       },
       {{"Press Enter to correct the cross-linking or ESC to cancel.", "The disk report"},
        {"The input file is damaged at the cross-link. Cut it off there?", "Cut the input file?"},
        {"Join the recovered data to the input file?", "Join the recovered data?"},
        {"External repair complete.", "External repair"},
        {"No repairs necessary", "Recommended repair"}},
       [](ShellFixture& f) {
         // Its records whole again; the cluster joined last may bring bytes past them.
         const std::vector<uint8_t> table = SampleTable(40, 60), after = testing_fat::FileThroughDos(f.p(), "A:\\T.DBF");
         ASSERT_GE(after.size(), table.size());
         EXPECT_TRUE(std::equal(table.begin(), table.end(), after.begin()));
         EXPECT_EQ(testing_fat::FileThroughDos(f.p(), "A:\\X.DBF"), SampleTable(20, 60));
       }},
      {"automatic unzap",
       [](ShellFixture& f) { MountDriveA(f, Zapped(40)); },
       [](Script& s) {
         s.Key(AltKey('R')).Key('a').Help().Key(kKeyEnter);  // the count
         s.Help().Key(kKeyEnter);                            // written
       },
       {{" 40 records recovered ", "Automatic unzap"}, {"Updating complete.", "Automatic unzap"}},
       [](ShellFixture& f) {
         EXPECT_EQ(testing_fat::FileThroughDos(f.p(), "A:\\T.DBF"), SampleTable(40, 60));
         ExpectPanelWhole(f, 40);
       }},
      {"manual unzap: a cluster added, the rest searched, written",
       [](ShellFixture& f) { MountDriveA(f, Zapped(40)); },
       [](Script& s) {
         s.Key(AltKey('R')).Key('n').Help();           // the bar
         s.Key('a').Key('s').Help().Key(kKeyEnter);    // the search's count
         s.Help().Key('y');                            // write them?
       },
       {{"Records recovered so far: 6 ", "Choosing the clusters"},
        {"additional records recovered.", "Choosing the clusters"},
        {"40 records recovered. update header and directory", "Write the recovered records?"}},
       [](ShellFixture& f) {
         EXPECT_EQ(testing_fat::FileThroughDos(f.p(), "A:\\T.DBF"), SampleTable(40, 60));
         ExpectPanelWhole(f, 40);
       }},
      {"manual unzap: aligned by hand, a cluster added, left unwritten",
       [](ShellFixture& f) { MountDriveA(f, Zapped(40)); },
       [](Script& s) {
         s.Key(AltKey('R')).Key('n').Key('l').Key('x', true);  // auto-align, stopped at once
         s.Help().Key(kKeyEnter);                              // aborted
         s.Help().Key(kKeyRight).Key(kKeyLeft).Key(kKeyEnter);  // the slide
         s.Key('a').Key('f').Help().Key('n');                  // not written
         s.Key(kKeyEscape).Help().Key('y');                    // left without them
       },
       {{"Auto Align aborted, use arrow key to align.", "Choosing the clusters"},
        {"arrow keys to slide, CR to end", "Choosing the clusters"},
        {"records recovered. update header and directory", "Write the recovered records?"},
        {"Clusters were added but not yet written.", "Discard the added clusters?"}},
       [](ShellFixture& f) {
         const FatImage after = VolumeOf(f);
         EXPECT_EQ(after.ChainOf(after.FirstCluster("T.DBF")).size(), 1u);
       }},
  };
  for (const Scenario& c : scenarios) WalkScenario(c);
}

TEST(HelpWalk, AtEveryQuestionOfTheEditorsHelpGivesTheQuestionBack) {
  const Scenario scenarios[] = {
      {"byte editor: goto, search, save, block to a file twice, a file inserted; binary search",
       [](ShellFixture& f) { MountDriveA(f, OnFloppy(SampleTable(40, 60))); },
       [](Script& s) {
         s.Key(AltKey('E')).Key('b');
         s.Key(AltKey('G')).Help().Type("300").Key(kKeyEnter);
         s.Key(AltKey('S')).Help().Type("zz").Key(kKeyEnter);
         s.Key('Z').Key(AltKey('F')).Help().Key('y');
         s.Key(AltKey('B')).Keys({kKeyRight, kKeyRight, kKeyRight}).Key(AltKey('B'));
         s.Key(AltKey('W')).Help().Type("BLK.TXT").Key(kKeyEnter);
         s.Help().Key(kKeyEnter);  // written
         s.Key(AltKey('W')).Type("BLK.TXT").Key(kKeyEnter).Help().Key('y');
         s.Key(kKeyEnter);
         s.Key(AltKey('P')).Help().Type("OUT.DBF").Key(kKeyEnter);  // the output copy first
         s.Help().Type("BLK.TXT").Key(kKeyEnter);
         s.Help().Key('y');
         s.Help().Key(kKeyEnter);  // inserted
         s.Key(kKeyEscape).Key(AltKey('E')).Key('i');
         s.Key(AltKey('S')).Help().Type("1A").Key(kKeyEnter);
         s.Key(kKeyEscape);
       },
       {{"Enter the file position to go to", "Go to a position"},
        {"Enter the text to search for:", "Search for a text"},
        {"The view has changed. Write the changes to the file?", "Write the changes of the view?"},
        {"Enter the name of the file to write the block to:", "Write the block to a file"},
        {"The block has been written to the file.", "Byte editor"},
        {"The file already exists. Overwrite it?", "Overwrite the file?"},
        {"Enter the name of the output file to receive the inserted file:", "Output file"},
        {"Enter the name of the file to insert:", "Insert a file"},
        {"Insert the file at the current position?", "Insert the file here?"},
        {"The file has been inserted.", "Byte editor"},
        {"Enter the bytes to search for:", "Search for a byte"}},
       [](ShellFixture& f) {
         EXPECT_EQ(testing_fat::FileThroughDos(f.p(), "A:\\BLK.TXT").size(), 4u);
         EXPECT_EQ(testing_fat::FileThroughDos(f.p(), "A:\\OUT.DBF").size(), SampleTable(40, 60).size() + 4);
       }},
      {"byte editor: a block beyond the buffer deleted in the file",
       [](ShellFixture& f) { MountDriveA(f, OnFloppy(SampleTable(600, 60))); },
       [](Script& s) {
         s.Key(AltKey('E')).Key('b').Key(AltKey('B'));
         for (int i = 0; i < 30; ++i) s.Key(kKeyPageDown);
         s.Key(AltKey('B')).Key(AltKey('D')).Help().Key('y');
         s.Key(kKeyEscape);
       },
       {{"The block cannot be undone once deleted. Delete it?", "Delete the block?"}},
       [](ShellFixture& f) {
         EXPECT_LT(testing_fat::FileThroughDos(f.p(), "A:\\T.DBF").size(), SampleTable(600, 60).size() - 28672);
       }},
  };
  for (const Scenario& c : scenarios) WalkScenario(c);
}

}  // namespace
}  // namespace vornhelm
