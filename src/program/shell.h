#pragma once
// The shell globals: where the program works and on which file. (The
// services of the interactive shell are the Shell interface, shell_service.h.)
#include <cstdint>
#include <string>

namespace vornhelm {

struct ShellState {
  char currentDrive = 'C';
  std::string rootPath = "C:\\";          // drive letter, colon, backslash
  std::string workingDirectory;          // always ends in a backslash
  std::string inputFileName = "none";    // bare name
  std::string outputPath;                // full path of the output copy
  std::string fileMask = "*.DBF";
  uint16_t clusterSize = 0;
};

}  // namespace vornhelm
