#include "ui/wrap.h"

namespace vornhelm {

// Splits text at each \n or \r into paragraphs and breaks each paragraph into lines of at most
// `width` characters.
std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  size_t pos = 0;
  // Using <= makes text that ends in a line break yield a last empty line: "ab\n" gives "ab" and
  // "".
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\n\r", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(pos, end - pos);
    do {
      if (static_cast<int>(paragraph.size()) <= width) {
        lines.emplace_back(paragraph);
        break;
      }
      // Searching from index `width` lets a space exactly there end a full line: "aaa bbb" at
      // width 3 gives "aaa" and "bbb".
      size_t cut = paragraph.rfind(' ', static_cast<size_t>(width));
      // No space, or only a leading one, forces a hard cut at `width`.
      if (cut == std::string_view::npos || cut == 0) {
        lines.emplace_back(paragraph.substr(0, static_cast<size_t>(width)));
        paragraph.remove_prefix(static_cast<size_t>(width));
      } else {
        lines.emplace_back(paragraph.substr(0, cut));
        paragraph.remove_prefix(cut + 1);
      }
    } while (!paragraph.empty());
    if (end == text.size()) break;
    pos = end + 1;
  }
  return lines;
}

}  // namespace vornhelm
