#pragma once
// The --drive=X:PATH option: maps drive X to a host directory, or to the
// FAT12/FAT16 volume in an image file or block device.
#include <string>
#include <string_view>

#include "dos/drive_table.h"

namespace vornhelm {

// `option` is "X:PATH". Returns kDosOk, or a DOS error code with a text for
// the user in `error`.
int MapDriveOption(DriveTable& table, std::string_view option, std::string& error);

}  // namespace vornhelm
