#pragma once
// A drive backend: what one drive letter is mapped to (a host directory, a
// FAT volume, or an in-memory drive in tests). Paths reaching a backend are
// already resolved: a list of the exact names of each level below the root.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dos/dos.h"

namespace vornhelm {

using DrivePath = std::vector<std::string>;

// An open file on a drive. Reads and writes are positional; the drive table
// keeps the file pointer.
class DriveFile {
 public:
  virtual ~DriveFile() = default;
  virtual int Read(uint32_t offset, std::span<uint8_t> buffer, uint32_t& count) = 0;
  virtual int Write(uint32_t offset, std::span<const uint8_t> buffer, uint32_t& count) = 0;
  virtual int SetSize(uint32_t size) = 0;
  virtual uint32_t Size() = 0;
  virtual int Stamp(uint16_t& date, uint16_t& time) = 0;
  // Makes sure every write so far has reached the drive's storage.
  virtual int Flush() { return kDosOk; }
  // Makes sure every write has reached the drive.
  virtual int Close() = 0;
};

class Drive {
 public:
  virtual ~Drive() = default;

  // Every entry of a directory (files and subdirectories, not "." and ".."),
  // in directory order. Fails with kDosPathNotFound for a missing directory.
  virtual int List(const DrivePath& directory, std::vector<FoundFile>& entries) = 0;
  virtual int Open(const DrivePath& file, OpenMode mode, std::unique_ptr<DriveFile>& out) = 0;
  // Creates the file, or empties an existing one, and opens it read/write.
  virtual int Create(const DrivePath& file, std::unique_ptr<DriveFile>& out) = 0;
  virtual int Delete(const DrivePath& file) = 0;
  // Renames a file within its directory, replacing a file of the new name.
  virtual int Rename(const DrivePath& from, const DrivePath& to) = 0;
  virtual int FreeSpace(DiskFree& free) = 0;
  // An identity that two names of one file share (a host file's device and
  // inode); false when the backend has none, so that names are compared.
  virtual bool FileIdentity(const DrivePath& /*file*/, uint64_t& /*device*/, uint64_t& /*node*/) {
    return false;
  }

  // Absolute sectors; host directories refuse them.
  virtual bool Remote() = 0;
  virtual int ReadSectors(uint32_t first, uint32_t count, std::span<uint8_t> buffer) = 0;
  virtual int WriteSectors(uint32_t first, uint32_t count, std::span<const uint8_t> buffer) = 0;
  // Total sectors of the volume (0 when not a volume).
  virtual uint32_t SectorCount() = 0;
  virtual void Reset() {}
};

}  // namespace vornhelm
