#pragma once
// The little-endian numbers of FAT structures: boot sector, directory
// entries. Kept in fat/ so that the volume backend and the FAT format share
// them without reaching into the table layers.
#include <cstdint>

namespace vornhelm::fat {

inline uint32_t Le16(const uint8_t* b) { return b[0] | (b[1] << 8); }
inline uint32_t Le32(const uint8_t* b) { return Le16(b) | (Le16(b + 2) << 16); }
inline void Put16(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* b, uint32_t v) {
  Put16(b, v);
  Put16(b + 2, v >> 16);
}

}  // namespace vornhelm::fat
