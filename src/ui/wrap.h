#pragma once
// Word wrapping for message windows and help texts.
#include <string>
#include <string_view>
#include <vector>

namespace vornhelm {

// Breaks `text` into lines of at most `width` characters: at line feeds, and
// at the last space that lets a line fit. A word longer than the width is cut.
// Carriage returns count as line feeds.
std::vector<std::string> WrapText(std::string_view text, int width);

}  // namespace vornhelm
