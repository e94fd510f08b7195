#include "dos/host_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace vornhelm {

namespace {

constexpr uint64_t kLargestDosSize = 0xFFFFFFFFull;

int ErrnoToDos(int error) {
  switch (error) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kDosAccessDenied;
    case EISDIR: return kDosIsDirectory;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case EEXIST: return kDosFileExists;
    case EFBIG: return kDosFileTooLarge;
    case ENOSPC: return kDosWriteFault;
    default: return kDosGeneralFailure;
  }
}

class HostFile : public DriveFile {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override { Close(); }

  int Read(uint32_t offset, std::span<uint8_t> buffer, uint32_t& count) override {
    count = 0;
    while (count < buffer.size()) {
      const ssize_t got = ::pread(fd_, buffer.data() + count, buffer.size() - count, offset + count);
      if (got < 0) {
        if (errno == EINTR) continue;
        return kDosReadFault;
      }
      if (got == 0) break;
      count += static_cast<uint32_t>(got);
    }
    return kDosOk;
  }

  int Write(uint32_t offset, std::span<const uint8_t> buffer, uint32_t& count) override {
    count = 0;
    while (count < buffer.size()) {
      const ssize_t put = ::pwrite(fd_, buffer.data() + count, buffer.size() - count, offset + count);
      if (put < 0) {
        if (errno == EINTR) continue;
        // A full disk is a short write, as DOS reports it; anything else is a fault.
        return errno == ENOSPC || errno == EFBIG ? kDosOk : kDosWriteFault;
      }
      count += static_cast<uint32_t>(put);
    }
    return kDosOk;
  }

  int SetSize(uint32_t size) override {
    return ::ftruncate(fd_, size) == 0 ? kDosOk : ErrnoToDos(errno);
  }

  uint32_t Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return 0;
    return static_cast<uint32_t>(st.st_size);
  }

  int Stamp(uint16_t& date, uint16_t& time) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return ErrnoToDos(errno);
    HostTimeToDos(st.st_mtime, date, time);
    return kDosOk;
  }

  // fdatasync: the bytes and the size that reads need, without the times.
  int Flush() override { return ::fdatasync(fd_) == 0 ? kDosOk : kDosWriteFault; }

  int Close() override {
    if (fd_ < 0) return kDosOk;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? kDosOk : kDosInvalidHandle;
  }

 private:
  int fd_;
};

}  // namespace

void HostTimeToDos(long seconds, uint16_t& date, uint16_t& time) {
  const time_t t = seconds;
  struct tm local {};
  localtime_r(&t, &local);
  const int year = local.tm_year + 1900 < 1980 ? 0 : local.tm_year + 1900 - 1980;
  date = static_cast<uint16_t>((std::min(year, 127) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

HostDrive::HostDrive(std::string root) : root_(std::move(root)) {
  if (root_.empty() || root_.back() != '/') root_ += '/';
}

std::string HostDrive::HostPath(const DrivePath& path) const {
  std::string host = root_;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i) host += '/';
    host += path[i];
  }
  return host;
}

int HostDrive::List(const DrivePath& directory, std::vector<FoundFile>& entries) {
  const std::string path = HostPath(directory);
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : ErrnoToDos(errno);
  const int dirFd = ::dirfd(dir);
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, 0) != 0) continue;  // a dangling link
    FoundFile found;
    found.name = name;
    // Sizes beyond 32 bits cannot be described; opening such a file is refused.
    found.size = static_cast<uint64_t>(st.st_size) > kLargestDosSize ? 0xFFFFFFFFu
                                                                     : static_cast<uint32_t>(st.st_size);
    if (S_ISDIR(st.st_mode)) found.attributes |= kAttrDirectory;
    else if (!S_ISREG(st.st_mode)) found.attributes |= kAttrSystem;  // devices, pipes: not normal files
    if (name[0] == '.') found.attributes |= kAttrHidden;
    if (::faccessat(dirFd, name.c_str(), W_OK, 0) != 0) found.attributes |= kAttrReadOnly;
    HostTimeToDos(st.st_mtime, found.date, found.time);
    entries.push_back(std::move(found));
  }
  ::closedir(dir);
  return kDosOk;
}

int HostDrive::Open(const DrivePath& file, OpenMode mode, std::unique_ptr<DriveFile>& out) {
  const std::string path = HostPath(file);
  // Without O_NONBLOCK a pipe would wait here for a writer.
  const int fd = ::open(path.c_str(), (mode == OpenMode::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ErrnoToDos(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? kDosIsDirectory : kDosNotRegularFile;
  }
  // Reads of a regular file do not block; the flag goes for clarity.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (static_cast<uint64_t>(st.st_size) > kLargestDosSize) {
    ::close(fd);
    return kDosFileTooLarge;
  }
  out = std::make_unique<HostFile>(fd);
  return kDosOk;
}

int HostDrive::Create(const DrivePath& file, std::unique_ptr<DriveFile>& out) {
  const std::string path = HostPath(file);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ErrnoToDos(errno);
  out = std::make_unique<HostFile>(fd);
  return kDosOk;
}

int HostDrive::Delete(const DrivePath& file) {
  const std::string path = HostPath(file);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosAccessDenied;
  return ::unlink(path.c_str()) == 0 ? kDosOk : ErrnoToDos(errno);
}

int HostDrive::Rename(const DrivePath& from, const DrivePath& to) {
  const std::string target = HostPath(to);
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosAccessDenied;
  if (::rename(HostPath(from).c_str(), target.c_str()) != 0) return ErrnoToDos(errno);
  // The new name is made durable with its folder.
  const std::string folder = HostPath(DrivePath(to.begin(), to.end() - 1));
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return kDosOk;
}

bool HostDrive::FileIdentity(const DrivePath& file, uint64_t& device, uint64_t& node) {
  // stat() follows links, so a link and its target share one identity.
  struct stat st {};
  if (::stat(HostPath(file).c_str(), &st) != 0) return false;
  device = static_cast<uint64_t>(st.st_dev);
  node = static_cast<uint64_t>(st.st_ino);
  return true;
}

int HostDrive::FreeSpace(DiskFree& free) {
  struct statvfs vfs {};
  if (::statvfs(root_.c_str(), &vfs) != 0) return ErrnoToDos(errno);
  // Reported as 32 KiB clusters of 512-byte sectors, capped at what 16-bit
  // cluster counts of a large DOS volume could still say.
  free.bytesPerSector = 512;
  free.sectorsPerCluster = 64;
  const uint64_t clusterBytes = 512 * 64;
  const uint64_t freeClusters = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize / clusterBytes;
  const uint64_t totalClusters = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize / clusterBytes;
  free.freeClusters = static_cast<uint32_t>(std::min<uint64_t>(freeClusters, 0xFFFF));
  free.totalClusters = static_cast<uint32_t>(std::min<uint64_t>(totalClusters, 0xFFFF));
  return kDosOk;
}

}  // namespace vornhelm
