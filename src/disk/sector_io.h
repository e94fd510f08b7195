#pragma once
// Absolute sector reads and writes of the current drive, in the access mode
// the last boot-sector read chose (DiskModeFlags `ExtendedAccess`).
#include <cstdint>
#include <span>

namespace vornhelm {

struct Program;

// 0, or the DOS error code. Absolute disk services answer errors in their
// result only (they do not go through the critical-error handler), so the
// critical-error indicator is left as it was before the call.
int DiskReadSectors(Program& p, uint64_t sector, uint16_t count, std::span<uint8_t> buffer);
int DiskWriteSectors(Program& p, uint64_t sector, uint16_t count, std::span<const uint8_t> buffer);

// DiskBuffer, at least `bytes` long.
std::span<uint8_t> DiskBufferFor(Program& p, size_t bytes);

}  // namespace vornhelm
