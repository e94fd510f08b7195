/*
 * Keeps a drive as a tree of Node objects under root_, where each directory lists its children in
 * creation order and each file shares its byte vector through a shared_ptr. Find walks a whole
 * path from the root, while Parent walks all but the last name and can make missing directories;
 * the Drive operations build on these two. An opened or created file is a MemoryFile sharing its
 * node's vector, so writes through it show at once in FileBytes and in List sizes. Names compare
 * exactly, without case folding.
 */
#include "dos/memory_drive.h"

#include <algorithm>
#include <cstring>

namespace vornhelm {

struct MemoryDrive::Node {
  std::string name;
  bool directory = false;
  // Every node, directories included, starts with an empty vector, so List can take a size from
  // any child; a directory lists as 0.
  std::shared_ptr<std::vector<uint8_t>> bytes = std::make_shared<std::vector<uint8_t>>();
  std::vector<std::unique_ptr<Node>> children;  // in creation order: the directory order

  // A linear search that returns the first exact match, or nullptr.
  Node* Child(const std::string& childName) const {
    for (const auto& child : children)
      if (child->name == childName) return child.get();
    return nullptr;
  }
};

namespace {

class MemoryFile : public DriveFile {
 public:
  explicit MemoryFile(std::shared_ptr<std::vector<uint8_t>> bytes) : bytes_(std::move(bytes)) {}

  int Read(uint32_t offset, std::span<uint8_t> buffer, uint32_t& count) override {
    count = 0;
    // An offset at or past the end reads 0 bytes with success: a 10-byte file read at 10 gives
    // count 0.
    if (offset >= bytes_->size()) return kDosOk;
    count = static_cast<uint32_t>(std::min<size_t>(buffer.size(), bytes_->size() - offset));
    // An empty span may carry a null pointer, which memcpy must not be given.
    if (count > 0) std::memcpy(buffer.data(), bytes_->data() + offset, count);
    return kDosOk;
  }
  int Write(uint32_t offset, std::span<const uint8_t> buffer, uint32_t& count) override {
    // Writing past the end grows the vector and zero-fills the gap. For a 4-byte file, 2 bytes at
    // offset 6 give size 8, with bytes 4 and 5 zero.
    if (offset + buffer.size() > bytes_->size()) bytes_->resize(offset + buffer.size());
    std::memcpy(bytes_->data() + offset, buffer.data(), buffer.size());
    count = static_cast<uint32_t>(buffer.size());
    return kDosOk;
  }
  int SetSize(uint32_t size) override {
    // Truncates, or zero-extends, the shared bytes that every handle on the file sees.
    bytes_->resize(size);
    return kDosOk;
  }
  uint32_t Size() override { return static_cast<uint32_t>(bytes_->size()); }
  int Stamp(uint16_t& date, uint16_t& time) override {
    date = (45 << 9) | (12 << 5) | 12;  // 12 December 2025
    time = 0;
    return kDosOk;
  }
  int Close() override { return kDosOk; }

 private:
  std::shared_ptr<std::vector<uint8_t>> bytes_;
};

}  // namespace

MemoryDrive::MemoryDrive() : root_(std::make_unique<Node>()) { root_->directory = true; }
MemoryDrive::~MemoryDrive() = default;

// An empty path gives the root; a name below a file gives nullptr.
MemoryDrive::Node* MemoryDrive::Find(const DrivePath& path) const {
  Node* node = root_.get();
  for (const std::string& name : path) {
    if (!node->directory) return nullptr;
    node = node->Child(name);
    if (!node) return nullptr;
  }
  return node;
}

// For {"A","B","F"} this walks A, then B, and returns B. A missing directory gives nullptr unless
// make is set, in which case it is created. A file in the way gives nullptr either way, and a
// one-name path gives the root.
MemoryDrive::Node* MemoryDrive::Parent(const DrivePath& path, bool make) {
  Node* node = root_.get();
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    Node* child = node->Child(path[i]);
    if (!child) {
      if (!make) return nullptr;
      node->children.push_back(std::make_unique<Node>());
      child = node->children.back().get();
      child->name = path[i];
      child->directory = true;
    }
    if (!child->directory) return nullptr;
    node = child;
  }
  return node;
}

// The path must be nonempty and cross no file, since Parent's result and path.back() are used
// unchecked. An existing file keeps its vector, so open handles see the new bytes.
void MemoryDrive::PutFile(const DrivePath& path, std::vector<uint8_t> bytes) {
  Node* parent = Parent(path, true);
  Node* node = parent->Child(path.back());
  if (!node) {
    parent->children.push_back(std::make_unique<Node>());
    node = parent->children.back().get();
    node->name = path.back();
  }
  *node->bytes = std::move(bytes);
}

void MemoryDrive::MakeDirectory(const DrivePath& path) {
  Node* parent = Parent(path, true);
  // An existing entry of either kind is left as it is.
  if (parent->Child(path.back())) return;
  parent->children.push_back(std::make_unique<Node>());
  parent->children.back()->name = path.back();
  parent->children.back()->directory = true;
}

const std::vector<uint8_t>* MemoryDrive::FileBytes(const DrivePath& path) const {
  const Node* node = Find(path);
  return node && !node->directory ? node->bytes.get() : nullptr;
}

// Entries are appended without clearing, and each gets the same date.
int MemoryDrive::List(const DrivePath& directory, std::vector<FoundFile>& entries) {
  const Node* node = Find(directory);
  if (!node || !node->directory) return kDosPathNotFound;
  for (const auto& child : node->children) {
    FoundFile found;
    found.name = child->name;
    found.size = static_cast<uint32_t>(child->bytes->size());
    found.attributes = child->directory ? kAttrDirectory : kAttrArchive;
    found.date = (45 << 9) | (12 << 5) | 12;
    entries.push_back(found);
  }
  return kDosOk;
}

int MemoryDrive::Open(const DrivePath& file, OpenMode, std::unique_ptr<DriveFile>& out) {
  const Node* node = Find(file);
  if (!node) return kDosFileNotFound;
  if (node->directory) return kDosAccessDenied;
  // The mode is not checked; every open can read and write.
  out = std::make_unique<MemoryFile>(node->bytes);
  return kDosOk;
}

int MemoryDrive::Create(const DrivePath& file, std::unique_ptr<DriveFile>& out) {
  // Parents are not made here. An existing file is emptied in place, so handles already open see
  // it empty.
  Node* parent = Parent(file, false);
  if (!parent || file.empty()) return kDosPathNotFound;
  Node* node = parent->Child(file.back());
  if (node && node->directory) return kDosAccessDenied;
  if (!node) {
    parent->children.push_back(std::make_unique<Node>());
    node = parent->children.back().get();
    node->name = file.back();
  }
  node->bytes->clear();
  out = std::make_unique<MemoryFile>(node->bytes);
  return kDosOk;
}

int MemoryDrive::Delete(const DrivePath& file) {
  Node* parent = Parent(file, false);
  if (!parent || file.empty()) return kDosPathNotFound;
  auto& children = parent->children;
  auto it = std::find_if(children.begin(), children.end(),
                         [&](const auto& child) { return child->name == file.back(); });
  if (it == children.end()) return kDosFileNotFound;
  if ((*it)->directory) return kDosAccessDenied;
  // A MemoryFile already open keeps the bytes through its shared_ptr after the node goes.
  children.erase(it);
  return kDosOk;
}

int MemoryDrive::CreateDirectory(const DrivePath& directory) {
  Node* parent = Parent(directory, false);
  if (!parent || directory.empty()) return kDosPathNotFound;
  if (parent->Child(directory.back())) return kDosFileExists;
  MakeDirectory(directory);
  return kDosOk;
}

// Both names are looked up in from's parent. A different file already under the new name is
// deleted first, while renaming to the same name just rewrites it.
int MemoryDrive::Rename(const DrivePath& from, const DrivePath& to) {
  Node* parent = Parent(from, false);
  if (!parent || from.empty() || to.empty()) return kDosPathNotFound;
  Node* source = parent->Child(from.back());
  if (!source) return kDosFileNotFound;
  if (source->directory) return kDosAccessDenied;
  if (Node* old = parent->Child(to.back()); old && old != source) {
    if (old->directory) return kDosAccessDenied;
    if (int r = Delete(to)) return r;
  }
  parent->Child(from.back())->name = to.back();
  return kDosOk;
}

int MemoryDrive::FreeSpace(DiskFree& free) {
  // Clusters are 4 sectors of 512 bytes, i.e. 2048 bytes, and the free count is capped at 0xFFFF;
  // the default 64 MiB gives 32768 clusters.
  free.bytesPerSector = 512;
  free.sectorsPerCluster = 4;
  free.freeClusters = static_cast<uint32_t>(std::min<uint64_t>(freeBytes_ / 2048, 0xFFFF));
  free.totalClusters = 0xFFFF;
  return kDosOk;
}

}  // namespace vornhelm
