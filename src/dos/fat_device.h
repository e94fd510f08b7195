#pragma once
// The bytes beneath a FAT volume: an image file or block device on the host,
// or a buffer in memory (tests and fuzz targets). Reads and writes go straight
// through; nothing is held back.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vornhelm {

class VolumeDevice {
 public:
  virtual ~VolumeDevice() = default;
  // Exact reads and writes; false on any failure, including past the end.
  virtual bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) = 0;
  virtual bool WriteAt(uint64_t offset, std::span<const uint8_t> buffer) = 0;
  virtual uint64_t Size() = 0;
  virtual bool Flush() = 0;
};

// Opens a host image file or block device read/write (read-only when the host
// refuses writing, or when `readOnly` asks for it). Returns false with a
// reason in `error`.
bool OpenHostDevice(const std::string& path, std::unique_ptr<VolumeDevice>& out,
                    std::string& error, bool readOnly = false);

class MemoryDevice : public VolumeDevice {
 public:
  explicit MemoryDevice(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) override;
  bool WriteAt(uint64_t offset, std::span<const uint8_t> buffer) override;
  uint64_t Size() override { return bytes_.size(); }
  bool Flush() override { return true; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace vornhelm
