/*
 * Lists the working directory's files that match the file mask and returns the bare name of the
 * one picked. An open input file is written back and closed first. The lines go into a newly
 * pushed list context, sorted by name regardless of case, with the names kept alongside. Help,
 * window and status line are restored after the list runs, and the context is cleared and popped.
 */
#include "app/file_selection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "ui/kit.h"
#include "ui/message_numbers.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr int kListHeight = 12;
constexpr int kListMinWidth = 45;

}  // namespace

std::string DirectoryListEntry(const FoundFile& file) {
  // DOS packs the day in bits 0-4, the month in bits 5-8 and the years since 1980 in bits 9-15.
  const int month = (file.date >> 5) & 0x0F;
  const int day = file.date & 0x1F;
  const int year = (file.date >> 9) + 1980;
  char text[160];
  // Names are right-aligned in 16 columns, and longer names are printed whole, which widens the
  // line.
  std::snprintf(text, sizeof text, " %16s %8ld %2d/%2d/%4d", file.name.c_str(),
                static_cast<long>(file.size), month, day, year);
  return text;
}

int ChooseInputFile(Program& p, Kit& kit, std::string& chosen) {
  if (p.State(InputOpen)) {
    ViewWriteBack(p, false);
    CloseDataFile(p);
  }
  // A full list context stack gives 0 without showing a list.
  if (!kit.Lists().Push()) return 0;
  std::vector<std::string>& list = kit.Lists().Current();
  // The names beside the lines: a host name may be longer than 8.3 or hold
  // blanks, and must still be chosen whole.
  std::vector<std::string> names;
  std::vector<FoundFile> files;
  FindState find;
  FoundFile found;
  for (int r = p.dos.FindFirst(p.shell.workingDirectory + p.shell.fileMask, find, found);
       r == kDosOk; r = p.dos.FindNext(find, found))
    files.push_back(found);
  // By name, as a person looks for one, not in the order of the directory.
  std::stable_sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) {
                                          return std::toupper(static_cast<unsigned char>(x)) <
                                                 std::toupper(static_cast<unsigned char>(y));
                                        });
  });
  for (const FoundFile& file : files) {
    list.push_back(DirectoryListEntry(file));
    names.push_back(file.name);
  }

  const std::string title = p.ui.AppMessage(msg::kFileListTitle);
  PickListSpec spec;
  spec.height = kListHeight;
  // The list is 45 columns wide unless the title needs more.
  spec.width = std::max(kListMinWidth, static_cast<int>(title.size()));
  spec.title = title;
  p.ui.PushHelp(kHelpFileList);
  const int saved = kit.CurrentWindow();
  p.ui.StatusLine("Highlight desired file and press Enter");
  const int index = RunPickList(kit, list, spec);
  p.ui.PopHelp();
  kit.SelectWindow(saved);

  // Escape gives a negative index, which leaves `chosen` untouched.
  const bool picked = index >= 0 && index < static_cast<int>(names.size());
  if (picked) chosen = names[static_cast<size_t>(index)];
  // The context is emptied before Pop, so the next user of this level starts with no lines.
  list.clear();
  kit.Lists().Pop();
  p.ui.StatusLine("");
  return picked ? 1 : 0;
}

}  // namespace vornhelm
