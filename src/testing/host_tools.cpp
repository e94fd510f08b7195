/*
 * Gives tests a per-test temporary directory, a way to run a host program with its output
 * captured, and whole-file reads and writes. RunCommand spawns argv in a given directory with
 * standard input from /dev/null. It sends standard output and error to files in a TempDir of its
 * own, waits for the child and reads both files back. That TempDir is removed when the call
 * returns. WithTableEdits prefixes a Python script with the table-damaging helpers.
 */
#include "testing/host_tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace vornhelm {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable string.
  std::string pattern = (fs::temp_directory_path() / "vornhelm-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code overload does not throw, so a failed removal cannot escape the destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const fs::path& directory) {
  CommandResult result;
  // An empty argv spawns nothing and returns exitCode -1 with empty output.
  if (argv.empty()) return result;
  // Output goes to files outside `directory`, so that the command sees the
  // directory exactly as the test left it and no pipe can fill up.
  const TempDir capture;
  const std::string outPath = (capture / "out").string();
  const std::string errPath = (capture / "err").string();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The change of directory happens in the child only; the test process keeps its own working
  // directory.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = "cannot run " + argv[0];
    return result;
  }
  int status = 0;
  // A signal interrupting waitpid is retried; any other failure returns exitCode -1 without
  // reading the output files.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // A child killed by a signal leaves exitCode at -1, though its output is still read.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  return result;
}

bool IsExecutable(const fs::path& path) { return fs::is_regular_file(path) && access(path.c_str(), X_OK) == 0; }

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failed open and a short write both throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string WithTableEdits(const char* script) {
  static constexpr const char* kTableEdits = R"py(
def layout(b):
    return int.from_bytes(b[8:10], "little"), int.from_bytes(b[10:12], "little")

def count_too_large(b):
    b[4:8] = (int.from_bytes(b[4:8], "little") + 3).to_bytes(4, "little")

def damage(name, change):
    with open("in/" + name, "rb") as f:
        b = bytearray(f.read())
    change(b)
    with open("in/" + name, "wb") as f:
        f.write(b)
)py";
  // The script follows the helpers, so it can call layout, count_too_large and damage.
  return std::string(kTableEdits) + script;
}

}  // namespace vornhelm
