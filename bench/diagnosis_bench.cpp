// Times the interactive diagnosis, headless (RunDiagnosis over a host drive,
// the fake UI answering Escape to the report), against check mode
// (`vornhelm -d TABLE`) on the same ~100 MB table, in one run, and prints the
// ratio. Target: the diagnosis within 2x of check mode. Then record repair's
// ContinueCheck from record 1 to the end of the same table, with a screen
// (the kit over a terminal that draws nothing), against check mode, target
// within 2x; and AutoAlign's full search of 8,004 failing positions.
//
//   diagnosis_bench --table PATH [--exe VORNHELM] [--runs N]
//
// The table should come from `scripts/dbfgen.py big PATH --megabytes 100`;
// when PATH does not exist, a sound table of about 100 MB with C, N, D and L
// fields is written here instead. Each side runs once to warm the page
// cache; then the two alternate, and the best of each counts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program/program.h"
#include "dbf/data_file_access.h"
#include "diagnosis/diagnosis.h"
#include "dos/drive_table.h"
#include "dos/host_drive.h"
#include "program/memo_access.h"
#include "testing/fake_ui.h"
#include "program/view_state.h"
#include "screens/auto_align.h"
#include "screens/continue_check.h"
#include "screens/recommended_repair.h"
#include "testing/test_shell.h"
#include "ui/kit.h"
#include "ui/terminal.h"
#include "viewer/view_window.h"

#ifndef VORNHELM_EXE
#define VORNHELM_EXE "vornhelm"
#endif

extern char** environ;

namespace {

using namespace vornhelm;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A sound dBASE III table of `megabytes`, records of 130 bytes.
void WriteTable(const std::string& path, uint32_t megabytes) {
  struct F {
    const char* name;
    char type;
    uint8_t width, decimals;
  };
  const F fields[] = {{"ID", 'N', 9, 0},      {"NAME", 'C', 30, 0},  {"CITY", 'C', 20, 0},
                      {"AMOUNT", 'N', 12, 2}, {"QTY", 'N', 6, 0},    {"BORN", 'D', 8, 0},
                      {"ACTIVE", 'L', 1, 0},  {"NOTE", 'C', 43, 0}};
  const uint16_t headerLength = 32 + 32 * 8 + 1, recordLength = 130;
  const uint32_t count = (megabytes * (1u << 20) - headerLength - 1) / recordLength;
  std::vector<uint8_t> head(headerLength, 0);
  head[0] = 0x03;
  head[1] = 124, head[2] = 5, head[3] = 17;
  std::memcpy(&head[4], &count, 4);
  std::memcpy(&head[8], &headerLength, 2);
  std::memcpy(&head[10], &recordLength, 2);
  for (int i = 0; i < 8; ++i) {
    uint8_t* d = &head[32 + 32 * i];
    std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
    d[11] = static_cast<uint8_t>(fields[i].type);
    d[16] = fields[i].width;
    d[17] = fields[i].decimals;
  }
  head[headerLength - 1] = 0x0D;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(head.data()), headerLength);
  static const char* const kNames[] = {"Anna Albrecht", "Bernd Brandt", "Clara Castro", "Dieter Duval"};
  static const char* const kCities[] = {"Aachen", "Bergen", "Cadiz", "Dresden", "Eindhoven"};
  std::string chunk;
  char record[recordLength + 1];
  for (uint32_t i = 0; i < count; ++i) {
    std::snprintf(record, sizeof record, "%c%9u%-30s%-20s%12.2f%6u%04u%02u%02u%c%-43s", i % 97 ? ' ' : '*', i + 1,
                  kNames[i % 4], kCities[i % 5], (i % 200000) * 1.25, i % 99999, 1930 + i % 80, 1 + i % 12,
                  1 + i % 28, "TFYN?"[i % 5], i % 3 ? "keller moreau" : "");
    chunk.append(record, recordLength);
    if (chunk.size() >= (8u << 20)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  chunk.push_back(0x1A);
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  if (!out) {
    std::fprintf(stderr, "diagnosis_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// The exit status of a command run without a shell; its standard output is
// kept in `output` when given, else discarded.
int Spawn(const std::vector<std::string>& argv, std::string* output = nullptr) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) output->append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
  }
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program over the table's folder as drive C:, with the table open.
struct Opened {
  explicit Opened(const fs::path& table) : p(dos, ui) {
    dos.CaptureConsole(&console, "");
    dos.Map('C', std::make_unique<HostDrive>(table.parent_path().string()));
    dos.SetCurrentDrive('C');
    p.shell.currentDrive = 'C';
    p.shell.rootPath = "C:\\";
    p.shell.workingDirectory = "C:\\";
    p.shell.clusterSize = 4096;
    p.memo.buffer.assign(kMemoBufferSize, 0);
    p.view.dataBuffer.assign(kDataBufferSize, 0);
    p.SetState(DiskClean | DiskChecked);
    p.shell.inputFileName = table.filename().string();
    if (OpenDataFile(p) != 0) {
      std::fprintf(stderr, "diagnosis_bench: cannot open %s\n", table.c_str());
      std::exit(1);
    }
  }
  ~Opened() { CloseDataFile(p); }
  DriveTable dos;
  std::string console;
  FakeUi ui;
  TestShell shell;
  Program p;
};

// Open, diagnose (Escape to the report), close: main-menu code 18 after a
// disk check that found the disk clean. Returns the report.
std::vector<std::string> Diagnose(const fs::path& table) {
  Opened o(table);
  o.ui.keys = {kKeyEscape};
  RunDiagnosis(o.p, o.shell);
  return o.ui.lastWindow;
}

// A terminal that shows nothing and counts how often it was asked to.
class CountingTerminal : public Terminal {
 public:
  void Show(const Screen&) override { ++shows; }
  Event WaitEvent() override { return Event::KeyEvent(kKeyEscape); }
  bool EventWaiting() override { return false; }
  long shows = 0;
};

// Record repair's ContinueCheck from the first record, with the kit drawing
// on a terminal; false unless it reached the end without damage.
bool ContinueToEnd(const fs::path& table, long& shows) {
  Opened o(table);
  CountingTerminal terminal;
  Kit kit(terminal);
  o.ui.kit = &kit;
  o.p.SetState(RecordMode | ViewerShown);
  ViewGoTo(o.p, o.p.file.workingHeader.headerLength + 1u);
  ContinueCheck(o.p);
  shows = terminal.shows;
  o.ui.kit = nullptr;
  const uint32_t last = o.p.file.workingHeader.headerLength + 1u +
                        (o.p.file.workingHeader.recordCount - 1) * o.p.file.workingHeader.recordLength;
  return o.ui.Dialogs() == std::vector<std::string>{"box: Reached end of file, no further damage detected."} &&
         o.p.view.position == last;
}

// AutoAlign over 9,000 foreign bytes in front of the second record of a small
// table: the whole search of 8,004 positions, then Escape at the slide.
bool AlignSearchToLimit(const fs::path& folder, long& shows) {
  std::vector<uint8_t> table(32 + 32 + 1, 0);
  table[0] = 0x03;
  table[1] = 124, table[2] = 5, table[3] = 17;
  table[4] = 3;
  table[8] = 65, table[10] = 41;
  std::memcpy(&table[32], "NAME", 4);
  table[32 + 11] = 'C', table[32 + 16] = 40;
  table[64] = 0x0D;
  for (int r = 0; r < 3; ++r) {
    if (r == 1) table.insert(table.end(), 9000, 0x01);
    table.push_back(' ');
    table.insert(table.end(), 40, static_cast<uint8_t>('a' + r));
  }
  table.push_back(0x1A);
  std::ofstream(folder / "ALIGN.DBF", std::ios::binary).write(reinterpret_cast<const char*>(table.data()),
                                                             static_cast<std::streamsize>(table.size()));
  Opened o(folder / "ALIGN.DBF");
  CountingTerminal terminal;
  Kit kit(terminal);
  o.ui.kit = &kit;
  o.ui.keys = {kKeyEscape};
  o.p.SetState(RecordMode | ViewerShown);
  ViewGoTo(o.p, 65 + 41 + 1);
  const int result = AutoAlign(o.p);
  shows = terminal.shows;
  o.ui.kit = nullptr;
  return result == -1 && o.p.view.position == 65 + 41 + 1 + kAlignSearchPositions;
}

template <typename F>
double Seconds(F&& run) {
  const auto t0 = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string tablePath, exe = VORNHELM_EXE;
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--table") tablePath = argv[i + 1];
    else if (a == "--exe") exe = argv[i + 1];
    else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else tablePath.clear(), i = argc;
  }
  if (tablePath.empty()) {
    std::fprintf(stderr, "usage: diagnosis_bench --table PATH [--exe VORNHELM] [--runs N]\n");
    return 2;
  }
  const fs::path table = fs::absolute(tablePath);
  if (!fs::exists(table)) {
    std::fprintf(stderr, "diagnosis_bench: writing %s (about 100 MB)\n", table.c_str());
    WriteTable(table.string(), 100);
  }

  // Both must find the table sound, or the times mean nothing.
  const std::vector<std::string> check = {exe, "-d", table.string()};
  std::string verdict;
  Spawn(check, &verdict);
  if (verdict.find(" No errors detected") == std::string::npos) {
    std::fprintf(stderr, "diagnosis_bench: check mode does not find %s sound:\n%s", table.c_str(), verdict.c_str());
    return 1;
  }
  const std::vector<std::string> report = Diagnose(table);
  if (std::find(report.begin(), report.end(), " No record errors detected.") == report.end()) {
    std::fprintf(stderr, "diagnosis_bench: the diagnosis does not find %s sound:\n", table.c_str());
    for (const std::string& line : report) std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
  }

  double ours = 1e9, theirs = 1e9;
  for (int i = 0; i < runs; ++i) {
    ours = std::min(ours, Seconds([&] { Diagnose(table); }));
    theirs = std::min(theirs, Seconds([&] { Spawn(check); }));
  }
  std::printf("table: %s (%ju bytes)\n", table.c_str(), static_cast<uintmax_t>(fs::file_size(table)));
  std::printf("timer: best of %d, steady_clock; page cache warm\n", runs);
  std::printf("  diagnosis (headless)  %8.4f s\n", ours);
  std::printf("  vornhelm -d           %8.4f s\n", theirs);
  std::printf("ours/check mode = %6.2f   (target <= 2)\n", ours / theirs);
  std::printf("%s\n", ours <= 2 * theirs ? "target met" : "target missed");

  long shows = 0;
  if (!ContinueToEnd(table, shows)) {
    std::fprintf(stderr, "diagnosis_bench: ContinueCheck does not reach the end of %s sound\n", table.c_str());
    return 1;
  }
  double cont = 1e9, align = 1e9;
  long alignShows = 0;
  for (int i = 0; i < runs; ++i) {
    cont = std::min(cont, Seconds([&] { ContinueToEnd(table, shows); }));
    bool found = true;
    align = std::min(align, Seconds([&] { found = AlignSearchToLimit(table.parent_path(), alignShows); }));
    if (!found) {
      std::fprintf(stderr, "diagnosis_bench: AutoAlign did not search its 8,004 positions\n");
      return 1;
    }
  }
  std::printf("  ContinueCheck, record 1 to the end  %8.4f s  (%ld screen updates)\n", cont, shows);
  std::printf("ContinueCheck/check mode = %6.2f   (target <= 2)\n", cont / theirs);
  std::printf("%s\n", cont <= 2 * theirs ? "target met" : "target missed");
  std::printf("  AutoAlign, 8,004 positions searched  %8.4f s  (%ld screen updates)\n", align, alignShows);
  return 0;
}
