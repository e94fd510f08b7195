#pragma once
// A drive backend: what one drive letter is mapped to (a host directory, a
// FAT volume, or an in-memory drive in tests). Paths reaching a backend are
// already resolved: a list of the exact names of each level below the root.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos.h"
#include "dos/file_mapping.h"

namespace vornhelm {

using DrivePath = std::vector<std::string>;

// An open file on a drive. Reads and writes are positional; the drive table
// keeps the file pointer.
class DriveFile {
 public:
  virtual ~DriveFile() = default;
  [[nodiscard]] virtual int Read(uint32_t offset, std::span<uint8_t> buffer, uint32_t& count) = 0;
  [[nodiscard]]
  virtual int Write(uint32_t offset, std::span<const uint8_t> buffer, uint32_t& count) = 0;
  [[nodiscard]] virtual int SetSize(uint32_t size) = 0;
  [[nodiscard]] virtual uint32_t Size() = 0;
  [[nodiscard]] virtual int Stamp(uint16_t& date, uint16_t& time) = 0;
  // Bytes [offset, offset + length) in place; kDosInvalidFunction where the
  // drive cannot map them (the caller reads them instead).
  [[nodiscard]]
  virtual int Map(uint32_t /*offset*/, uint32_t /*length*/, std::unique_ptr<FileMapping>& /*out*/) {
    return kDosInvalidFunction;
  }
  // Makes sure every write so far has reached the drive's storage.
  [[nodiscard]] virtual int Flush() { return kDosOk; }
  // Makes sure every write has reached the drive.
  [[nodiscard]] virtual int Close() = 0;
  // Drops whatever the file holds back from earlier reads: the program has
  // written to a file (maybe this one under another handle).
  virtual void Forget() {}
};

class Drive {
 public:
  virtual ~Drive() = default;

  // Every entry of a directory (files and subdirectories, not "." and ".."),
  // in directory order. Fails with kDosPathNotFound for a missing directory.
  [[nodiscard]] virtual int List(const DrivePath& directory, std::vector<FoundFile>& entries) = 0;
  // The entries of a directory whose names match the DOS wildcard `mask`.
  [[nodiscard]]
  virtual int ListMatching(const DrivePath& directory, std::string_view mask, std::vector<FoundFile>& entries);
  // The entry `name` of a directory: the one spelt exactly so, else the one
  // whose name differs only in case. kDosFileNotFound when there is none,
  // kDosAmbiguousName (and the names in `matches`) when several differ only
  // in case. Backends that can test a name without listing override it.
  [[nodiscard]] virtual int Lookup(const DrivePath& directory, std::string_view name, FoundFile& found,
                                   std::vector<FoundFile>& matches);
  [[nodiscard]]
  virtual int Open(const DrivePath& file, OpenMode mode, std::unique_ptr<DriveFile>& out) = 0;
  // Creates the file, or empties an existing one, and opens it read/write.
  [[nodiscard]] virtual int Create(const DrivePath& file, std::unique_ptr<DriveFile>& out) = 0;
  [[nodiscard]] virtual int Delete(const DrivePath& file) = 0;
  // Renames a file within its directory, replacing a file of the new name.
  [[nodiscard]] virtual int Rename(const DrivePath& from, const DrivePath& to) = 0;
  // A new, empty directory in an existing one.
  [[nodiscard]] virtual int CreateDirectory(const DrivePath& /*directory*/) { return kDosAccessDenied; }
  [[nodiscard]] virtual int FreeSpace(DiskFree& free) = 0;
  // An identity that two names of one file share (a host file's device and
  // inode); false when the backend has none, so that names are compared.
  [[nodiscard]]
  virtual bool FileIdentity(const DrivePath& /*file*/, uint64_t& /*device*/, uint64_t& /*node*/) {
    return false;
  }

  // Absolute sectors; host directories refuse them.
  [[nodiscard]] virtual bool Remote() = 0;
  [[nodiscard]]
  virtual int ReadSectors(uint32_t first, uint32_t count, std::span<uint8_t> buffer) = 0;
  [[nodiscard]]
  virtual int WriteSectors(uint32_t first, uint32_t count, std::span<const uint8_t> buffer) = 0;
  // Total sectors of the volume (0 when not a volume).
  [[nodiscard]] virtual uint32_t SectorCount() = 0;
  virtual void Reset() {}
};

// Of `entries`, the one spelt `name` exactly, else the only one that
// differs from it in case: the rule of Drive::Lookup over a listing.
int PickEntry(std::vector<FoundFile>& entries, std::string_view name, FoundFile& found,
              std::vector<FoundFile>& matches);

}  // namespace vornhelm
