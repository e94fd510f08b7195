/*
 * Builds and shows the disk diagnosis window. DiskReportRows turns the report lines into rows and
 * adds a closing offer, chosen by whether cross-linking was found. ShowDiskReport shows those
 * rows, waits for one event and tells the caller whether the user accepted.
 */
#include "disk/disk_report.h"

#include "program/program.h"

namespace vornhelm {

std::vector<std::string> DiskReportRows(const std::vector<std::string>& lines, bool crossLink) {
  if (lines.empty())
    return {" No disk errors have been detected", " ",
            " Press any key to check selected file for damage."};
  std::vector<std::string> rows;
  // Only the text before the first line break is kept. A line without one is kept whole, since
  // find gives npos and substr then takes the rest.
  for (const std::string& line : lines) rows.push_back(line.substr(0, line.find('\n')));
  if (crossLink) {
    rows.push_back(" Cross-linking must be corrected before file repair is attempted");
    rows.push_back(" ");
    rows.push_back(" Press Enter to correct the cross-linking or ESC to cancel.");
  } else {
    rows.push_back(" Run external repair to repair disk damage before attempting to fix files");
    rows.push_back(" ");
    rows.push_back(" Press Enter to execute external repair or ESC to cancel.");
  }
  return rows;
}

bool ShowDiskReport(Program& p, const std::vector<std::string>& rows) {
  const int window = p.ui.OpenTextWindow(4, 0, 18, 80, rows, true);
  p.ui.ClearBottomRow();
  p.ui.StatusLine("");
  p.ui.PushHelp(kHelpDiskReport);
  const int key = p.ui.WaitEvent();
  p.ui.PopHelp();
  p.ui.CloseTextWindow(window);
  // The window and its help are removed before returning, and any other event counts as a refusal.
  return key == kKeyEnter || key == kKeyMousePress;
}

}  // namespace vornhelm
