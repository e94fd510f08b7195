/*
 * Runs the disk diagnosis once per drive through a headless program and keeps its findings by
 * path. Check takes the drive from the directory (the current drive when it names none), then
 * matches the table's path against that drive's cached findings.
 */
#include "app/batch_disk_check.h"

#include <cctype>

#include "app/headless_diagnosis.h"
#include "app/headless_ui.h"
#include "disk/disk_diagnosis.h"
#include "dos/dos_path.h"
#include "program/program.h"

namespace vornhelm {

const std::vector<FatDriveChecks::Finding>& FatDriveChecks::FindingsOf(char drive, const std::string& directory) {
  auto known = drives_.find(drive);
  if (known != drives_.end()) return known->second;
  // Created before any checks, so a remote drive or a failing diagnosis is cached as an empty list
  // and not tried again.
  std::vector<Finding>& findings = drives_[drive];
  // Host folders have no sectors to read: nothing to check there.
  if (dos_.IsRemote(drive)) return findings;
  HeadlessUi ui(dos_);
  Program p(dos_, ui);
  PrepareHeadless(p, optionFlags_, directory, "");
  if (CheckDisk(p) != 0) return findings;
  for (const DiskFindingItem& item : p.disk.findings)
    if (item.record && item.record->kind != kFindingLostChain) findings.push_back({item.text, item.record->kind});
  return findings;
}

FatDriveChecks::ChainDamage FatDriveChecks::Check(const std::string& directory, const std::string& name) {
  const std::string drivePart = SplitPath(directory).drive;
  const char drive = drivePart.empty() ? dos_.CurrentDrive() : static_cast<char>(std::toupper(drivePart[0]));
  ChainDamage damage;
  for (const Finding& f : FindingsOf(drive, directory)) {
    if (!dos_.SameFile(f.path, directory + name)) continue;
    // A cross-link outranks a size error: it must be undone first.
    if (f.kind == kFindingCrossLink)
      return {"Un-cross-link", "the disk diagnosis found its cluster chain cross-linked with another file"};
    // Any finding other than a cross-link sets this; a later cross-link for the same file still
    // wins by returning at once.
    damage = {"External repair", "the disk diagnosis found its cluster chain does not match its size"};
  }
  return damage;
}

}  // namespace vornhelm
