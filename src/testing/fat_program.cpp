/*
 * Mounts a FAT image as drive A: of a FatProgram, from bytes in memory or from a host file, and
 * throws std::runtime_error when the mount fails. Both constructors then call Start, which makes
 * A: current, captures console output into `console` and points the shell's drive, root and
 * working directory at A:.
 */
#include "testing/fat_program.h"

#include <stdexcept>

#include "dos/fat_volume.h"

namespace vornhelm::testing_fat {

FatProgram::FatProgram(std::vector<uint8_t> image) {
  std::unique_ptr<Drive> volume;
  std::string error;
  if (MountFatVolume(std::make_unique<MemoryDevice>(std::move(image)), volume, error) != kDosOk)
    throw std::runtime_error("mount failed: " + error);
  dos.Map('A', std::move(volume));
  Start();
}

FatProgram::FatProgram(const std::string& hostImage) {
  std::unique_ptr<Drive> volume;
  std::string error;
  if (OpenFatVolume(hostImage, volume, error) != kDosOk)
    throw std::runtime_error("mount failed: " + error);
  dos.Map('A', std::move(volume));
  Start();
}

void FatProgram::Start() {
  if (dos.SetCurrentDrive('A') != kDosOk) throw std::runtime_error("drive A: is not mapped");
  dos.CaptureConsole(&console, "");
  p.shell.currentDrive = 'A';
  p.shell.rootPath = "A:\\";
  p.shell.workingDirectory = "A:\\";
  DiskFree free;
  // Cluster size is bytes per sector times sectors per cluster, e.g. 512 × 4 = 2048; when the
  // query fails the field keeps its prior value.
  if (dos.FreeSpace('A', free) == kDosOk)
    p.shell.clusterSize = static_cast<uint16_t>(free.bytesPerSector * free.sectorsPerCluster);
}

}  // namespace vornhelm::testing_fat
