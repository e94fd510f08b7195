/*
 * Looks up compiled-in texts by name, scanning the table until an entry with an empty name; the
 * first match wins, and an unknown name gives nullopt.
 */
#include "ui/embedded_texts.h"

#include <utility>

namespace vornhelm {

extern const std::pair<std::string_view, std::string_view> kEmbeddedTexts[];

std::optional<std::string_view> EmbeddedText(std::string_view name) {
  for (const auto* entry = kEmbeddedTexts; !entry->first.empty(); ++entry)
    if (entry->first == name) return entry->second;
  return std::nullopt;
}

}  // namespace vornhelm
