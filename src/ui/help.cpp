// The help window: the text of the current help context, scrollable.
#include <algorithm>

#include "ui/kit.h"
#include "ui/wrap.h"

namespace vornhelm {

void Kit::ShowHelp() {
  // DialogEvent checks this flag before answering F1, so help is never opened on top of itself.
  inHelp_ = true;
  const HelpText* help = HelpFor(CurrentHelp());
  const std::string title = help && !help->title.empty() ? help->title : SystemText(kSysHelpTitle);
  const std::string text = help ? help->text : SystemText(kSysNoHelp);
  const int width = std::min(Columns(), 66);
  const auto lines = WrapText(text, width - 4);
  // With 40 wrapped lines on a 25-row screen, page is 19 and `last` is 21. The window holds page +
  // 3 rows: the border plus the line of key hints.
  const int page = std::min(static_cast<int>(lines.size()), Rows() - 6);
  const int saved = current_;
  const int win = OpenWindow({kCentre, kCentre, page + 3, width, title, true, kRoleHelp});
  if (win < 0) {
    inHelp_ = false;
    return;
  }
  int top = 0;
  // This is the highest top that still fills a whole page, or 0 when the text fits.
  const int last = std::max(0, static_cast<int>(lines.size()) - page);
  for (;;) {
    ClearWindow(win);
    for (int i = 0; i < page; ++i)
      WriteIn(win, i, 1, lines[static_cast<size_t>(top + i)], kRoleHelp);
    WriteIn(win, page, 1, SystemText(kSysHelpKeys), kRoleTitle);
    screen_.HideCursor();
    const Event e = ReadEvent();
    if (e.type == Event::Type::kMousePress) {
      // The release is read here so that it does not reach the caller's next read.
      ReadEvent();  // its release
      break;
    }
    if (!e.IsKey()) continue;
    if (e.key == kKeyUp) top = std::max(0, top - 1);
    else if (e.key == kKeyDown) top = std::min(last, top + 1);
    else if (e.key == kKeyPageUp) top = std::max(0, top - page);
    else if (e.key == kKeyPageDown) top = std::min(last, top + page);
    else if (e.key == kKeyHome) top = 0;
    else if (e.key == kKeyEnd) top = last;
    else if (e.key == kKeyEscape || e.key == kKeyEnter || e.key == kKeyF1) break;
  }
  CloseWindow(win);
  // OpenWindow selected the help window, and CloseWindow would select the topmost window, so the
  // saved one is restored explicitly.
  SelectWindow(saved);
  inHelp_ = false;
}

}  // namespace vornhelm
