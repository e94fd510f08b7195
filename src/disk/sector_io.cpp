/*
 * Both sector calls go through Absolute, which bounds the sector number, passes the ExtendedAccess
 * mode and restores the critical-error indicator; DiskBufferFor hands out a buffer of at least the
 * size asked for.
 */
#include "disk/sector_io.h"

#include "program/program.h"

namespace vornhelm {

namespace {

template <typename Call>
int Absolute(Program& p, uint64_t sector, Call call) {
  // Sectors past 32 bits cannot be addressed, so they fail before any DOS call.
  if (sector > 0xFFFFFFFFull) return kDosSectorNotFound;
  const bool wasSet = p.dos.CriticalError();
  const int result = call(static_cast<uint32_t>(sector), (p.disk.modeFlags & ExtendedAccess) != 0);
  // Cleared only when it was clear before, so an earlier error stays reported.
  if (!wasSet) p.dos.ClearCriticalError();
  return result;
}

}  // namespace

int DiskReadSectors(Program& p, uint64_t sector, uint16_t count, std::span<uint8_t> buffer) {
  return Absolute(p, sector, [&](uint32_t s, bool extended) {
    return p.dos.AbsoluteRead(p.shell.currentDrive, s, count, buffer, extended);
  });
}

int DiskWriteSectors(Program& p, uint64_t sector, uint16_t count,
                     std::span<const uint8_t> buffer) {
  return Absolute(p, sector, [&](uint32_t s, bool extended) {
    return p.dos.AbsoluteWrite(p.shell.currentDrive, s, count, buffer, extended);
  });
}

std::span<uint8_t> DiskBufferFor(Program& p, size_t bytes) {
  if (p.disk.diskBuffer.size() >= bytes) return p.disk.diskBuffer;
  if (p.disk.ownBuffer.size() < bytes) p.disk.ownBuffer.resize(bytes);
  p.disk.diskBuffer = p.disk.ownBuffer;
  return p.disk.diskBuffer;
}

}  // namespace vornhelm
