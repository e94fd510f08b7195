/*
 * Runs a repair scenario twice on fresh ShellFixtures, once with F1 and Esc at each question and
 * once without, then compares them. Run installs the scenario's files and queues the opening keys
 * before the scenario's own. WalkScenario checks each recorded help against its question, and
 * checks that both runs leave the same files, FAT and state flags. MountDriveA maps an in-memory
 * FAT image as the current drive A:.
 */
#include "testing/help_walk.h"

#include <gtest/gtest.h>

#include "dos/fat_device.h"
#include "dos/fat_volume.h"
#include "testing/fat_image_builder.h"
#include "testing/table_volume.h"

namespace vornhelm {

namespace {

// The files a walk may leave in the current directory.
const char* const kFiles[] = {"T.DBF", "OUT.DBF", "X.DBF", "BLK.TXT"};

bool Shows(const ShellFixture& f, size_t event, const std::string& text) {
  return f.ScreenAt(event).find(text) != std::string::npos;
}

void Run(ShellFixture& f, const Scenario& c, bool withHelp, std::vector<size_t>& helps) {
  f.p().OptionFlags |= kOptNoDiskCheck;
  c.files(f);
  Script s{f.term};
  s.Key(kKeyEnter).Key('s').Key(kKeyEnter).Key(kKeyEscape);  // the first table opened, the pull-down closed
  // Counting continues from s.next, so each index stored in helps is the F1's position among all
  // events the terminal delivers, opening keys included.
  Script keys{f.term, s.next, withHelp};
  c.keys(keys);
  helps = keys.helps;
  f.Start();
  f.run->StartupNotice();
  // The run ends when the queued keys run out; ScriptEnded is swallowed as that normal end.
  try {
    f.run->RunMainMenu();
  } catch (const ScriptEnded&) {
  }
}

// The FAT of drive A: entry by entry, when it is mapped.
std::vector<uint32_t> FatOfDriveA(ShellFixture& f) {
  if (!f.dos.DriveFor('A')) return {};
  const testing_fat::FatImage image(testing_fat::VolumeBytes(f.p()));
  std::vector<uint32_t> entries;
  // Covers entries 0 through the highest cluster, reserved entries included, so any difference
  // anywhere in the FAT shows up.
  for (uint32_t c = 0; c <= image.HighestCluster(); ++c) entries.push_back(image.Fat(c));
  return entries;
}

}  // namespace

void WalkScenario(const Scenario& c) {
  SCOPED_TRACE(c.name);
  ShellFixture plain, helped;
  std::vector<size_t> none, helps;
  Run(plain, c, false, none);
  Run(helped, c, true, helps);
  // Every queued key must have been read; a key left over means the helped run ended early or a
  // help screen ignored a key.
  EXPECT_EQ(helped.term.Remaining(), 0u) << helped.LastScreen();
  ASSERT_EQ(helps.size(), c.questions.size());
  for (size_t n = 0; n < helps.size(); ++n) {
    const size_t at = helps[n];
    const Asked& q = c.questions[n];
    EXPECT_TRUE(Shows(helped, at, q.question)) << q.question << "\n" << helped.ScreenAt(at);
    EXPECT_TRUE(Shows(helped, at + 1, "Esc closes")) << q.question << "\n" << helped.ScreenAt(at + 1);
    EXPECT_TRUE(Shows(helped, at + 1, q.help)) << q.question << ": " << q.help << "\n" << helped.ScreenAt(at + 1);
    EXPECT_FALSE(Shows(helped, at + 1, "There is no help for this screen.")) << q.question;
    // Event at shows the question, at + 1 (after F1) the help, and at + 2 (after Esc) must equal
    // the screen at at.
    EXPECT_EQ(helped.ScreenAt(at + 2), helped.ScreenAt(at)) << q.question;
  }
  for (const char* name : kFiles)
    EXPECT_EQ(testing_fat::FileThroughDos(helped.p(), name), testing_fat::FileThroughDos(plain.p(), name)) << name;
  EXPECT_EQ(FatOfDriveA(helped), FatOfDriveA(plain));
  EXPECT_EQ(helped.p().StateFlags, plain.p().StateFlags);
  c.done(helped);
}

void MountDriveA(ShellFixture& f, std::vector<uint8_t> image) {
  std::unique_ptr<Drive> drive;
  std::string error;
  ASSERT_EQ(MountFatVolume(std::make_unique<MemoryDevice>(std::move(image)), drive, error), kDosOk) << error;
  f.dos.Map('A', std::move(drive));
  ASSERT_EQ(f.dos.SetCurrentDrive('A'), kDosOk);
  f.p().OptionFlags &= ~kOptNoDiskCheck;  // the disk is what this is about
}

}  // namespace vornhelm
