#pragma once
// Bytes of an open file read in place, through a memory mapping, where the
// drive can offer one (host files); and the guard that makes reading them
// safe when the file is cut short meanwhile: the bytes past the new end are
// gone from the mapping, and touching them raises SIGBUS.
#include <cstdint>
#include <span>

namespace vornhelm {

class FileMapping {
 public:
  virtual ~FileMapping() = default;
  // The mapped bytes, from the offset that was asked for.
  virtual std::span<const uint8_t> bytes() const = 0;
};

// Runs `work(context)`. True when it ran to its end; false when it touched
// mapped bytes that the file no longer holds, in which case `work` was left
// where it touched them: it must hold nothing that needs cleaning up (no
// allocation, no lock) and keep its progress in `context`.
[[nodiscard]] bool RunOverMappedBytes(void (*work)(void*), void* context);

}  // namespace vornhelm
