#pragma once
#include <cstdint>

namespace vornhelm {

// What the last record pass found, beside DamageFlags.
struct DiagnosisState {
  uint32_t firstBadRecord = 0;  // of the last record pass, 0 when none
  uint16_t errorPosition = 0;   // of the first bad record longer than a cluster
};

}  // namespace vornhelm
