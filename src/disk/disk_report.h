#pragma once
// The window of the disk diagnosis: its rows, and showing them.
#include <string>
#include <vector>

namespace vornhelm {

struct Program;

// Help of the report window: what it shows and what Enter and Esc do.
constexpr int kHelpDiskReport = 0xC08C;

// Window rows from the report lines: one row per line (a line's text up to
// its line break), then the offer of the repair; or the all-clear text when
// there are no lines.
std::vector<std::string> DiskReportRows(const std::vector<std::string>& lines, bool crossLink);

// Shows the rows in the report window (row 4, column 0, 18 rows by 80
// columns) and waits for one event; true for Enter or a left mouse click.
bool ShowDiskReport(Program& p, const std::vector<std::string>& rows);

}  // namespace vornhelm
