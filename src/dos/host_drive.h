#pragma once
// A drive backed by a host directory. Names keep their host spelling; the
// drive table looks them up without regard to case.
#include <string>

#include "dos/drive.h"

namespace vornhelm {

class HostDrive : public Drive {
 public:
  explicit HostDrive(std::string root);

  int List(const DrivePath& directory, std::vector<FoundFile>& entries) override;
  int ListMatching(const DrivePath& directory, std::string_view mask, std::vector<FoundFile>& entries) override;
  int Lookup(const DrivePath& directory, std::string_view name, FoundFile& found,
             std::vector<FoundFile>& matches) override;
  int Open(const DrivePath& file, OpenMode mode, std::unique_ptr<DriveFile>& out) override;
  int Create(const DrivePath& file, std::unique_ptr<DriveFile>& out) override;
  int Delete(const DrivePath& file) override;
  int Rename(const DrivePath& from, const DrivePath& to) override;
  int CreateDirectory(const DrivePath& directory) override;
  int FreeSpace(DiskFree& free) override;
  bool FileIdentity(const DrivePath& file, uint64_t& device, uint64_t& node) override;
  bool Remote() override { return true; }
  int ReadSectors(uint32_t, uint32_t, std::span<uint8_t>) override { return kDosInvalidFunction; }
  int WriteSectors(uint32_t, uint32_t, std::span<const uint8_t>) override {
    return kDosInvalidFunction;
  }
  uint32_t SectorCount() override { return 0; }

  // The host path of a drive path.
  std::string HostPath(const DrivePath& path) const;

 private:
  std::string root_;
};

// DOS date and time stamps of a host time.
void HostTimeToDos(long seconds, uint16_t& date, uint16_t& time);

}  // namespace vornhelm
