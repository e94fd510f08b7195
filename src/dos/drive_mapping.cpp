/*
 * Turns one --drive option into a drive table entry. It calls stat on the host path to choose the
 * backend: a directory becomes a host drive, and a regular file or a block device is opened as a
 * FAT volume. Any other kind of file, a missing path or a malformed option is refused, with the
 * reason left in `error`.
 */
#include "dos/drive_mapping.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "dos/fat_volume.h"
#include "dos/host_drive.h"

namespace vornhelm {

int MapDriveOption(DriveTable& table, std::string_view option, std::string& error, bool readOnly) {
  if (option.size() < 3 || option[1] != ':' || !std::isalpha(static_cast<unsigned char>(option[0]))) {
    error = "expected X:PATH (a drive letter, a colon and a host path)";
    return kDosInvalidDrive;
  }
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(option[0])));
  const std::string path(option.substr(2));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return kDosPathNotFound;
  }
  if (S_ISDIR(st.st_mode)) {
    // `readOnly` only reaches image volumes. Mapping a letter a second time replaces its earlier
    // drive.
    table.Map(letter, std::make_unique<HostDrive>(path));
    return kDosOk;
  }
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
    error = "not a directory, an image file or a block device";
    return kDosPathNotFound;
  }
  std::unique_ptr<Drive> volume;
  if (int r = OpenFatVolume(path, volume, error, readOnly)) return r;
  table.Map(letter, std::move(volume));
  return kDosOk;
}

}  // namespace vornhelm
