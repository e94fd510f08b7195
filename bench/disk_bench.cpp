// Times the disk diagnosis (headless: the check without its window) on a
// large FAT16 image against `fsck.fat -n` on the same image, in one run, and
// prints the ratio. Both read only the boot sector, the FAT and the
// directories. Target: ours not slower than fsck.fat -n.
//
//   disk_bench [--image PATH] [--files N] [--megabytes N] [--runs N]
//
// The image (default bench-disk.img in the current directory; 500 MB, about
// 10 000 files in nested directories) is made once with mkfs.fat and one
// recursive mcopy, checked clean by fsck.fat -n and by our own check, and
// kept for later runs. Each command runs once to warm the page cache; then
// the two alternate, and the best of each counts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program/program.h"
#include "disk/disk_diagnosis.h"
#include "dos/drive_table.h"
#include "dos/fat_volume.h"
#include "testing/fake_ui.h"

extern char** environ;

namespace {

using namespace vornhelm;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string image = "bench-disk.img";
  uint32_t files = 10000;
  uint32_t megabytes = 500;
  int runs = 5;
};

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void MustRun(const std::string& command) {
  const std::string full = "env TZ=UTC MTOOLS_SKIP_CHECK=1 SOURCE_DATE_EPOCH=1765540800 " + command;
  if (std::system(full.c_str()) != 0) {
    std::fprintf(stderr, "disk_bench: failed: %s\n", command.c_str());
    std::exit(1);
  }
}

// Exit status of a command run without a shell, its output discarded.
int Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A host tree of `files` files: 20 top directories of 10 subdirectories,
// the files spread over them, with a few deeper chains of directories. Sizes
// run from 0 to 48 KB (deterministic), so chains have from 0 to 6 clusters of
// 8 KB.
void MakeTree(const fs::path& root, uint32_t files) {
  uint32_t x = 2463534242u;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  std::vector<char> bytes(48 * 1024);
  for (char& b : bytes) b = static_cast<char>('A' + next() % 26);
  for (uint32_t i = 0; i < files; ++i) {
    char dir[64], name[32];
    std::snprintf(dir, sizeof dir, "D%02u/S%02u", i % 20, (i / 20) % 10);
    fs::path where = root / dir;
    if (i % 500 == 0)  // now and then a deep one
      for (int depth = 0; depth < 6; ++depth) where /= "DEEP" + std::to_string(depth);
    fs::create_directories(where);
    std::snprintf(name, sizeof name, "F%05u.DAT", i);
    std::ofstream out(where / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(next() % bytes.size()));
  }
}

void MakeImage(const Options& o) {
  std::fprintf(stderr, "disk_bench: making %s (%u MB, %u files)...\n", o.image.c_str(), o.megabytes,
               o.files);
  const fs::path tree = fs::path(o.image).concat(".tree");
  fs::remove_all(tree);
  fs::create_directories(tree);
  MakeTree(tree, o.files);
  const std::string partial = o.image + ".partial";
  fs::remove(partial);
  MustRun("mkfs.fat -C --invariant -F 16 " + Quote(partial) + " " + std::to_string(o.megabytes * 1024) +
          " >/dev/null");
  MustRun("mcopy -s -i " + Quote(partial) + " " + Quote(tree.string()) + "/* ::/");
  fs::remove_all(tree);
  fs::rename(partial, o.image);
}

struct Ours {
  bool clean = false;
  size_t lines = 0;
  uint32_t clusterSize = 0;
};

// Mount, check, unmount: what `fsck.fat -n` does for its time.
Ours CheckImage(const std::string& image) {
  std::unique_ptr<Drive> volume;
  std::string error;
  if (OpenFatVolume(image, volume, error) != kDosOk) {
    std::fprintf(stderr, "disk_bench: %s\n", error.c_str());
    std::exit(1);
  }
  DriveTable dos;
  std::string console;
  dos.CaptureConsole(&console, "");
  dos.Map('A', std::move(volume));
  dos.SetCurrentDrive('A');
  FakeUi ui;
  Program p(dos, ui);
  p.shell.currentDrive = 'A';
  p.shell.rootPath = "A:\\";
  p.shell.workingDirectory = "A:\\";
  DiskFree free;
  if (dos.FreeSpace('A', free) == kDosOk)
    p.shell.clusterSize = static_cast<uint16_t>(free.bytesPerSector * free.sectorsPerCluster);
  Ours ours;
  ours.clean = CheckDisk(p) == 0 && p.State(DiskClean);
  ours.lines = p.disk.reportLines.size();
  ours.clusterSize = p.shell.clusterSize;
  return ours;
}

template <typename F>
double Seconds(F&& run) {
  const auto t0 = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--image") o.image = argv[i + 1];
    else if (a == "--files") o.files = static_cast<uint32_t>(std::atoi(argv[i + 1]));
    else if (a == "--megabytes") o.megabytes = static_cast<uint32_t>(std::atoi(argv[i + 1]));
    else if (a == "--runs") o.runs = std::max(1, std::atoi(argv[i + 1]));
    else {
      std::fprintf(stderr, "usage: disk_bench [--image PATH] [--files N] [--megabytes N] [--runs N]\n");
      return 2;
    }
  }
  if (!fs::exists(o.image)) MakeImage(o);

  // Both must find the volume sound, or the times mean nothing.
  const std::vector<std::string> fsck = {"fsck.fat", "-n", o.image};
  if (const int code = Spawn(fsck); code != 0) {
    std::fprintf(stderr, "disk_bench: fsck.fat -n %s exits %d (0 = clean expected)\n", o.image.c_str(), code);
    return 1;
  }
  const Ours first = CheckImage(o.image);
  if (!first.clean) {
    std::fprintf(stderr, "disk_bench: our check does not find %s clean (%zu report lines)\n", o.image.c_str(),
                 first.lines);
    return 1;
  }

  double ours = 1e9, theirs = 1e9;
  for (int i = 0; i < o.runs; ++i) {
    ours = std::min(ours, Seconds([&] { CheckImage(o.image); }));
    theirs = std::min(theirs, Seconds([&] { Spawn(fsck); }));
  }
  std::printf("image: %s (%ju bytes, %u-byte clusters)\n", o.image.c_str(),
              static_cast<uintmax_t>(fs::file_size(o.image)), first.clusterSize);
  std::printf("timer: best of %d, steady_clock; page cache warm\n", o.runs);
  std::printf("  disk diagnosis (headless)  %8.4f s\n", ours);
  std::printf("  fsck.fat -n                %8.4f s\n", theirs);
  std::printf("ours/fsck.fat = %6.2f   (target <= 1)\n", ours / theirs);
  std::printf("%s\n", ours <= theirs ? "target met" : "target missed");
  return 0;
}
