#pragma once
// The --drive=X:PATH option: maps drive X to a host directory, or to the
// FAT12/FAT16 volume in an image file or block device.
#include <string>
#include <string_view>

#include "dos/drive_table.h"

namespace vornhelm {

// `option` is "X:PATH"; an image is mapped read-only when `readOnly` (a run
// that never writes). Returns kDosOk, or a DOS error code with the reason in
// `error` (the caller names the option).
int MapDriveOption(DriveTable& table, std::string_view option, std::string& error,
                   bool readOnly = false);

}  // namespace vornhelm
