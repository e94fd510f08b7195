#pragma once
// The application library and help file, compiled in from src/ui/library/.
#include <optional>
#include <string_view>

namespace vornhelm {

// The text of the embedded file `name` (for example "vornlib"), if there is one.
std::optional<std::string_view> EmbeddedText(std::string_view name);

}  // namespace vornhelm
