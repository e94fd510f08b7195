#pragma once
// Choosing the input file from a list of the working directory.
#include <string>

#include "dos/dos.h"

namespace vornhelm {

struct Program;
class Kit;

constexpr int kHelpFileList = 0xC013;

// One line of the file list: name, size and the month/day/year of the DOS
// date stamp.
std::string DirectoryListEntry(const FoundFile& file);

// Shows the files of the working directory that match the file mask and
// puts the bare name of the one picked into `chosen`. 1 when a file was
// picked, 0 otherwise (`chosen` is then unchanged).
int ChooseInputFile(Program& p, Kit& kit, std::string& chosen);

}  // namespace vornhelm
