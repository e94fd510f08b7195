#include "dos/host_drive.h"

#include "dos/dos_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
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

// A read-only mapping, its pages read in when it is made, so that the first
// touch of each does not fault.
class HostMapping : public FileMapping {
 public:
  HostMapping(void* base, size_t mapped, size_t skip, size_t length)
      : base_(base), mapped_(mapped), bytes_(static_cast<const uint8_t*>(base) + skip, length) {}
  ~HostMapping() override { ::munmap(base_, mapped_); }
  std::span<const uint8_t> bytes() const override { return bytes_; }

 private:
  void* base_;
  size_t mapped_;
  std::span<const uint8_t> bytes_;
};

class HostFile : public DriveFile {
 public:
  HostFile(int fd, bool readOnly) : fd_(fd), readOnly_(readOnly) {}
  ~HostFile() override { Close(); }

  int Read(uint32_t offset, std::span<uint8_t> buffer, uint32_t& count) override {
    if (readOnly_ && buffer.size() <= kSmallRead) return ReadAhead(offset, buffer, count);
    return ReadThrough(offset, buffer, count);
  }

  void Forget() override { aheadHeld_ = 0; }

  int ReadThrough(uint32_t offset, std::span<uint8_t> buffer, uint32_t& count) {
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
    Forget();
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
    Forget();
    return ::ftruncate(fd_, size) == 0 ? kDosOk : ErrnoToDos(errno);
  }

  uint32_t Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return 0;
    return static_cast<uint32_t>(st.st_size);
  }

  int Map(uint32_t offset, uint32_t length, std::unique_ptr<FileMapping>& out) override {
    const uint64_t size = Size();
    if (offset >= size || length == 0) return kDosInvalidFunction;
    const size_t held = static_cast<size_t>(std::min<uint64_t>(length, size - offset));
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t skip = offset % page;
    void* base = ::mmap(nullptr, skip + held, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, offset - skip);
    if (base == MAP_FAILED) return kDosInvalidFunction;
    out = std::make_unique<HostMapping>(base, skip + held, skip, held);
    return kDosOk;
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
    Forget();
    if (fd_ < 0) return kDosOk;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? kDosOk : kDosInvalidHandle;
  }

 private:
  // Small reads (a header, then its descriptors one by one) are served from
  // one read of the block they start; larger ones go straight to the file.
  static constexpr size_t kSmallRead = 256;
  static constexpr size_t kAhead = 4096;

  int ReadAhead(uint32_t offset, std::span<uint8_t> buffer, uint32_t& count) {
    const bool held = offset >= aheadOffset_ && offset + buffer.size() <= uint64_t{aheadOffset_} + aheadHeld_;
    if (!held) {
      aheadHeld_ = 0;
      uint32_t got = 0;
      if (const int r = ReadThrough(offset, std::span(ahead_), got)) return r;
      aheadOffset_ = offset;
      aheadHeld_ = got;
    }
    const size_t from = offset - aheadOffset_;
    count = static_cast<uint32_t>(std::min<size_t>(buffer.size(), aheadHeld_ - std::min<size_t>(from, aheadHeld_)));
    std::copy_n(ahead_.begin() + static_cast<long>(from), count, buffer.begin());
    return kDosOk;
  }

  int fd_;
  bool readOnly_;
  std::array<uint8_t, kAhead> ahead_{};
  uint32_t aheadOffset_ = 0;
  uint32_t aheadHeld_ = 0;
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

namespace {

// The directory entry `name`, found as `statName` relative to `dirFd`;
// false for a name that cannot be stat'ed (a dangling link, or gone).
bool Describe(int dirFd, const std::string& statName, std::string_view name, FoundFile& found) {
  struct stat st {};
  if (::fstatat(dirFd, statName.c_str(), &st, 0) != 0) return false;
  found = FoundFile{};
  found.name = name;
  // Sizes beyond 32 bits cannot be described; opening such a file is refused.
  found.size = static_cast<uint64_t>(st.st_size) > kLargestDosSize ? 0xFFFFFFFFu
                                                                   : static_cast<uint32_t>(st.st_size);
  if (S_ISDIR(st.st_mode)) found.attributes |= kAttrDirectory;
  else if (!S_ISREG(st.st_mode)) found.attributes |= kAttrSystem;  // devices, pipes: not normal files
  if (name[0] == '.') found.attributes |= kAttrHidden;
  if (::faccessat(dirFd, statName.c_str(), W_OK, 0) != 0) found.attributes |= kAttrReadOnly;
  HostTimeToDos(st.st_mtime, found.date, found.time);
  return true;
}

// Walks the names of a directory, comparing names before anything is
// stat'ed: `keep` says which names to describe into `entries`.
template <class Keep>
int ListNames(const std::string& path, Keep keep, std::vector<FoundFile>& entries) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : ErrnoToDos(errno);
  const int dirFd = ::dirfd(dir);
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !keep(name)) continue;
    FoundFile found;
    if (Describe(dirFd, std::string(name), name, found)) entries.push_back(std::move(found));
  }
  ::closedir(dir);
  return kDosOk;
}

}  // namespace

int HostDrive::List(const DrivePath& directory, std::vector<FoundFile>& entries) {
  return ListNames(HostPath(directory), [](std::string_view) { return true; }, entries);
}

int HostDrive::ListMatching(const DrivePath& directory, std::string_view mask, std::vector<FoundFile>& entries) {
  return ListNames(HostPath(directory), [mask](std::string_view name) { return MatchesDosPattern(mask, name); },
                   entries);
}

int HostDrive::Lookup(const DrivePath& directory, std::string_view name, FoundFile& found,
                      std::vector<FoundFile>& matches) {
  matches.clear();
  const std::string path = HostPath(directory);
  // The name as spelt first: one stat, however large the directory.
  if (Describe(AT_FDCWD, path + '/' + std::string(name), name, found)) return kDosOk;
  // DOS names ignore case: only now is the directory read.
  std::vector<FoundFile> entries;
  if (const int r = ListNames(path, [name](std::string_view entry) { return EqualsNoCase(entry, name); }, entries))
    return r;
  return PickEntry(entries, name, found, matches);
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
  out = std::make_unique<HostFile>(fd, mode == OpenMode::kRead);
  return kDosOk;
}

int HostDrive::Create(const DrivePath& file, std::unique_ptr<DriveFile>& out) {
  const std::string path = HostPath(file);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ErrnoToDos(errno);
  out = std::make_unique<HostFile>(fd, false);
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

int HostDrive::CreateDirectory(const DrivePath& directory) {
  return ::mkdir(HostPath(directory).c_str(), 0777) == 0 ? kDosOk : ErrnoToDos(errno);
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
