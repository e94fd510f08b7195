#pragma once
// Result codes and messages of the disk access layer and the disk diagnosis.
namespace vornhelm {

constexpr int kBootUnreadable = 128;
constexpr int kBootInvalid = 121;
constexpr int kFatNoMemory = 1203;
constexpr int kFatUnreadable = 124;
constexpr int kFatWriteFailed = 5656;
constexpr int kClusterIoFailed = 124;
constexpr int kDirectoryUnreadable = 7124;
constexpr int kPathNotLocated = 3461;
constexpr int kDirectoryRereadFailed = 7127;
constexpr int kDiskCheckUnusable = 778;

}  // namespace vornhelm
