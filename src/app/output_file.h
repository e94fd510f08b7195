#pragma once
// Choosing a separate output file: every change is then made on a copy and
// the input file stays as it was.
#include <cstdint>
#include <string>
#include <string_view>

namespace vornhelm {

struct Program;

constexpr int kHelpOutputFile = 0xC035;

// Asks for the output file with the input line (prompt: application message
// `promptMessage`), checks it and opens the input file with its new copy.
// 0 when the copy is set up, or when no input file is chosen (after saying
// so); 27 when the user cancelled or the free space is too small.
int ChooseOutputFile(Program& p, int promptMessage);

// The output-file field of a form (`keep_back_exit`): -1 when the name is
// refused because it names the input file, else 1.
// `chosen` tells whether the output copy was set up (whether or not the
// files then opened).
int KeepBackExit(Program& p, std::string_view typed, bool* chosen = nullptr);

// Free bytes of `drive` (0: the shell's current drive) as a 32-bit number,
// the way the free-space test counts them.
uint32_t FreeBytes(Program& p, char drive);

// True when `path` names the input file or its memo file (either dialect),
// whatever its spelling.
bool NamesInputFile(Program& p, const std::string& path);

}  // namespace vornhelm
