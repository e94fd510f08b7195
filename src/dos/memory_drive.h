#pragma once
// A drive held in memory: files and directories in a tree, for tests and fuzz
// targets that must not touch the host.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dos/drive.h"

namespace vornhelm {

class MemoryDrive : public Drive {
 public:
  MemoryDrive();
  ~MemoryDrive() override;

  // Direct access for test set-up and checks; parents are made as needed.
  void PutFile(const DrivePath& path, std::vector<uint8_t> bytes);
  void MakeDirectory(const DrivePath& path);
  // The bytes of a file, or nullptr when there is none.
  const std::vector<uint8_t>* FileBytes(const DrivePath& path) const;
  void SetFreeBytes(uint64_t bytes) { freeBytes_ = bytes; }

  int List(const DrivePath& directory, std::vector<FoundFile>& entries) override;
  int Open(const DrivePath& file, OpenMode mode, std::unique_ptr<DriveFile>& out) override;
  int Create(const DrivePath& file, std::unique_ptr<DriveFile>& out) override;
  int Delete(const DrivePath& file) override;
  int Rename(const DrivePath& from, const DrivePath& to) override;
  int CreateDirectory(const DrivePath& directory) override;
  int FreeSpace(DiskFree& free) override;
  bool Remote() override { return true; }
  int ReadSectors(uint32_t, uint32_t, std::span<uint8_t>) override { return kDosInvalidFunction; }
  int WriteSectors(uint32_t, uint32_t, std::span<const uint8_t>) override {
    return kDosInvalidFunction;
  }
  uint32_t SectorCount() override { return 0; }

  struct Node;

 private:
  Node* Find(const DrivePath& path) const;
  Node* Parent(const DrivePath& path, bool make);

  std::unique_ptr<Node> root_;
  uint64_t freeBytes_ = 64u << 20;
};

}  // namespace vornhelm
