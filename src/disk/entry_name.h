#pragma once
// The two forms of a file name on disk: the 11-character directory name
// ("FILE    DBF") and its text form ("FILE.DBF").
#include <cstdint>
#include <string>
#include <string_view>

namespace vornhelm {

// The directory name of one path element: base name blank-padded and cut to
// 8, extension without its dot blank-padded and cut to 3.
std::string DirectoryName(std::string_view element);

// Appends name, and a dot and the extension when it is not blank, each up to
// its first blank, to `text`.
void FormatEntryName(const uint8_t* name11, std::string& text);

// True when two 11-character directory names are equal ignoring case.
bool SameDirectoryName(const uint8_t* a, std::string_view b);

}  // namespace vornhelm
