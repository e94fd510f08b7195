#pragma once
// --repair on a FAT volume diagnoses the disk below a table first, as the
// full-screen program does: a table whose cluster chain is damaged (cut,
// cross-linked, shorter or longer than its size) still has bytes on the disk
// that only the disk repairs can bring back, and a repair of the table alone
// (a count reset to the records left, say) would give them up for good.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vornhelm {

class Dos;

class FatDriveChecks {
 public:
  FatDriveChecks(Dos& dos, uint32_t optionFlags) : dos_(dos), optionFlags_(optionFlags) {}

  struct ChainDamage {
    std::string repair;  // the full-screen program's name of the disk repair
    std::string why;     // what the disk diagnosis found of the table
  };
  // The damage the disk diagnosis finds in the chain of table `name` in
  // `directory`; empty `repair` when there is none, or when the table's
  // drive is no FAT volume or cannot be checked. Each drive is checked once.
  ChainDamage Check(const std::string& directory, const std::string& name);

 private:
  struct Finding {
    std::string path;
    uint16_t kind = 0;
  };
  const std::vector<Finding>& FindingsOf(char drive, const std::string& directory);

  Dos& dos_;
  uint32_t optionFlags_;
  std::map<char, std::vector<Finding>> drives_;
};

}  // namespace vornhelm
