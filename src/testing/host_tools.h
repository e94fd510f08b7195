#pragma once
// Host helpers for tests that hold our results against outside tools: a
// temporary directory per test, running a command and capturing its output,
// and whole-file reads and writes. Test code only; the program itself goes
// through Dos.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vornhelm {

// A fresh directory under the system temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct CommandResult {
  int exitCode = -1;   // the exit status, or -1 when the command could not run or was killed
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs `argv` (argv[0] a path, not looked up on PATH) in `directory` with no
// standard input, and waits for it.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::filesystem::path& directory);

// True when `path` names an executable file. Oracle tests assert on it, so
// that a missing tool fails the test rather than skipping it.
bool IsExecutable(const std::filesystem::path& path);

// Python scripts that damage tables on purpose share two helpers:
// layout(b) gives (header length, record length) of table bytes b,
// count_too_large(b) adds 3 to the record count, and damage(name, change)
// runs change(bytes) over in/<name> and writes it back.
std::string WithTableEdits(const char* script);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace vornhelm
