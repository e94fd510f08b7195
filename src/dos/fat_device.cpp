/*
 * Provides two volume devices: a host one that reads and writes an open descriptor with positioned
 * I/O, and an in-memory one that copies into a byte vector. OpenHostDevice opens the path and
 * falls back to read-only when the host refuses writing. It takes the size from the file length
 * or, for a block device, from the kernel, and fails on anything else. Both devices refuse any
 * range that does not lie wholly inside that size, so a transfer either completes or reports
 * false.
 */
#include "dos/fat_device.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vornhelm {

namespace {

class HostDevice : public VolumeDevice {
 public:
  HostDevice(int fd, uint64_t size, bool writable) : fd_(fd), size_(size), writable_(writable) {}
  ~HostDevice() override { ::close(fd_); }

  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) override {
    // The bounds are tested without adding offset and length, so a huge offset cannot wrap around;
    // with size 1000, offset 990 and a 20-byte buffer fail because 20 > 10.
    if (offset > size_ || buffer.size() > size_ - offset) return false;
    size_t done = 0;
    // pread may return fewer bytes than asked, so the loop resumes where it stopped, retries after
    // a signal interruption, and treats end of file (0) or any other error as failure.
    while (done < buffer.size()) {
      const ssize_t got = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                                  static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

  bool WriteAt(uint64_t offset, std::span<const uint8_t> buffer) override {
    if (!writable_ || offset > size_ || buffer.size() > size_ - offset) return false;
    size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t put = ::pwrite(fd_, buffer.data() + done, buffer.size() - done,
                                   static_cast<off_t>(offset + done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += static_cast<size_t>(put);
    }
    return true;
  }

  uint64_t Size() override { return size_; }
  // A read-only device has nothing to write back, so it reports success without calling fsync.
  bool Flush() override { return !writable_ || ::fsync(fd_) == 0; }

 private:
  int fd_;
  uint64_t size_;
  bool writable_;
};

}  // namespace

bool OpenHostDevice(const std::string& path, std::unique_ptr<VolumeDevice>& out,
                    std::string& error, bool readOnly) {
  bool writable = !readOnly;
  int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  // Only permission or read-only-filesystem refusals retry read-only; any other error, such as a
  // missing path, fails at once.
  if (fd < 0 && writable && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  uint64_t size = 0;
  // Regular files are sized by stat; block devices are sized by the BLKGETSIZE64 ioctl; anything
  // else is refused.
  if (S_ISREG(st.st_mode)) {
    size = static_cast<uint64_t>(st.st_size);
  } else if (S_ISBLK(st.st_mode)) {
    if (::ioctl(fd, BLKGETSIZE64, &size) != 0) {
      error = "cannot read the size of the block device";
      ::close(fd);
      return false;
    }
  } else {
    error = "neither an image file nor a block device";
    ::close(fd);
    return false;
  }
  // The device takes ownership of fd and closes it in its destructor; every failure path above
  // closes it itself.
  out = std::make_unique<HostDevice>(fd, size, writable);
  return true;
}

bool MemoryDevice::ReadAt(uint64_t offset, std::span<uint8_t> buffer) {
  // An empty transfer succeeds for any offset up to and including the end, and copies nothing.
  if (buffer.empty()) return offset <= bytes_.size();
  if (offset > bytes_.size() || buffer.size() > bytes_.size() - offset) return false;
  std::memcpy(buffer.data(), bytes_.data() + offset, buffer.size());
  return true;
}

bool MemoryDevice::WriteAt(uint64_t offset, std::span<const uint8_t> buffer) {
  if (buffer.empty()) return offset <= bytes_.size();
  if (offset > bytes_.size() || buffer.size() > bytes_.size() - offset) return false;
  std::memcpy(bytes_.data() + offset, buffer.data(), buffer.size());
  return true;
}

}  // namespace vornhelm
