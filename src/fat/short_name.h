#pragma once
// The 8.3 name codec: the 11-byte directory name ("FILE    DBF") and its
// text form ("FILE.DBF"), for the volume backend and the disk tools alike.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornhelm {

// A leading 0x05 in a directory name stands for a name that begins with
// 0xE5, the byte that marks a deleted entry.
constexpr uint8_t kDeletedEntryMark = 0xE5;
constexpr uint8_t kEscapedDeletedMark = 0x05;

// The directory name of a file name for a new entry, upper case; false when
// it does not fit 8.3 or holds a character DOS refuses.
bool MakeShortName(std::string_view name, std::array<uint8_t, 11>& out);

// The directory name to look an existing entry up by: base name cut to 8,
// extension (after the last dot) cut to 3, each blank-padded. Case is left
// as given; compare with SameDirectoryName.
std::string DirectoryName(std::string_view element);

// "NAME.EXT" of the 11 name bytes of a directory entry: each part up to its
// first blank, the dot only when there is an extension.
std::string ShortNameText(const uint8_t* name11);

// True when two 11-byte directory names are equal ignoring ASCII case.
bool SameDirectoryName(const uint8_t* a, std::string_view b);

}  // namespace vornhelm
