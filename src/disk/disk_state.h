#pragma once
// The disk geometry, the FAT image and the findings of the disk diagnosis.
#include <cstdint>

namespace vornhelm {

struct DiskState {
  uint32_t modeFlags = 0;  // DiskModeFlags
};

}  // namespace vornhelm
