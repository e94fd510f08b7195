// The full-screen program's undo files: a volume's sectors written by the
// disk tools go to the drive's undo file off the volume, and come back.
#include "app/session_undo.h"

#include <gtest/gtest.h>

#include "dos/journaling_dos.h"
#include "dos/memory_drive.h"
#include "testing/fat_image_builder.h"
#include "testing/fat_program.h"
#include "testing/table_volume.h"

namespace vornhelm {
namespace {

using testing_fat::FatImage;
using testing_fat::FatProgram;
using testing_fat::Geometry;
using testing_fat::VolumeBytes;

TEST(SessionUndo, SectorsOfAVolumeComeBackFromTheDrivesUndoFile) {
  FatImage image(Geometry::Floppy144());
  FatProgram f(image.Bytes());
  f.dos.Map('C', std::make_unique<MemoryDrive>());
  const std::vector<uint8_t> before = VolumeBytes(f.p);
  SessionUndo undo(f.dos);
  JournalingDos journaled(f.dos, undo);
  const std::vector<uint8_t> junk(2 * 512, 0xE5);
  ASSERT_EQ(journaled.AbsoluteWrite('A', 1, 2, junk, false), kDosOk);  // the first FAT
  ASSERT_NE(VolumeBytes(f.p), before);
  EXPECT_EQ(undo.Files(), std::vector<std::string>{"C:VOLUME_A.undo"});
  std::string said;
  EXPECT_EQ(RunUndo(f.dos, "C:VOLUME_A.undo", said), 0) << said;
  EXPECT_EQ(VolumeBytes(f.p), before);
}

}  // namespace
}  // namespace vornhelm
