// libFuzzer target: mounts an arbitrary image as a FAT volume, lists and reads
// every file it can reach, and runs the disk diagnosis headless; then, on a
// fresh mount of the same bytes holding a table, the disk repairs (external
// repair, un-cross-link, automatic unzap) with every question answered Yes.
// Any crash, hang or leak is a bug; damaged volumes must only make calls
// fail.
//
// Build and run with scripts/fuzz-fat: the library is compiled again with the
// sanitizers (clang, -fsanitize=fuzzer-no-link,address,undefined) and this
// target linked against it; the seeds are small volumes made by mkfs.fat and
// filled with mtools.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "program/program.h"
#include "dbf/data_file_access.h"
#include "disk/disk_diagnosis.h"
#include "disk/disk_repairs.h"
#include "dos/drive_table.h"
#include "dos/fat_volume.h"
#include "program/shell_service.h"
#include "screens/diagnosis_host.h"

namespace {

using namespace vornhelm;

class SilentUi : public Ui {
 public:
  explicit SilentUi(int answer = kConfirmNo) : answer_(answer) {}
  void MessageBox(std::string_view) override {}
  void MessageBoxApp(int) override {}
  std::string AppMessage(int) override { return {}; }
  int InputLine(int, std::string& buffer, int, uint16_t) override {
    buffer.clear();
    return kInputEscaped;
  }
  void StatusLine(std::string_view) override {}
  int Confirm(int, int, int, int) override { return answer_; }
  void SetUserMessage(int, std::string) override {}
  void Busy(bool) override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return kKeyEscape; }

 private:
  int answer_;
};

// Mounts `bytes` as drive A:, the current drive; false when they are no
// volume. A: is the only drive: nothing else can be written, and the device
// refuses a write past the image's end (a damaged FAT can name such clusters).
bool Mount(const std::vector<uint8_t>& bytes, DriveTable& dos, std::string& console) {
  std::unique_ptr<Drive> volume;
  std::string error;
  if (MountFatVolume(std::make_unique<MemoryDevice>(bytes), volume, error) != kDosOk) return false;
  dos.CaptureConsole(&console, "");
  dos.Map('A', std::move(volume));
  dos.SetCurrentDrive('A');
  return true;
}

void RunRepairs(const std::vector<uint8_t>& bytes) {
  DriveTable dos;
  std::string console;
  if (!Mount(bytes, dos, console)) return;
  FindState find;
  FoundFile table;
  if (dos.FindFirst("A:\\*.DBF", find, table) != kDosOk) return;
  SilentUi ui(kConfirmYes);
  Program p(dos, ui);
  p.shell.currentDrive = 'A';
  p.shell.rootPath = "A:\\";
  p.shell.workingDirectory = "A:\\";
  p.OptionFlags |= kOptRereadDisk;
  DiskFree free;
  if (dos.FreeSpace('A', free) == kDosOk)
    p.shell.clusterSize = static_cast<uint16_t>(free.bytesPerSector * free.sectorsPerCluster);
  p.view.dataBuffer.assign(kDataBufferSize, 0);
  p.memo.buffer.assign(kMemoBufferSize, 0);
  p.shell.inputFileName = table.name;
  auto diagnosed = [&] {
    CheckDisk(p);
    p.SetState(DiskChecked);
    return OpenDataFileIfClosed(p) == 0;
  };
  NoShell shell;
  ScreenDiagnosisHost viewer(p);
  if (diagnosed()) ExternalRepair(p, shell, viewer, kExternalFromMenu);
  if (diagnosed()) UncrossLink(p, shell, viewer);
  if (OpenDataFileIfClosed(p) == 0) AutomaticUnzap(p);
  CloseDataFile(p);
}

void Visit(DriveTable& dos, const std::string& directory, int depth) {
  if (depth > 8) return;
  FindState state;
  FoundFile found;
  for (int r = dos.FindFirst(directory + "*.*", state, found); r == kDosOk;
       r = dos.FindNext(state, found)) {
    DosHandle h = 0;
    if (dos.Open(directory + found.name, OpenMode::kReadWrite, h) != kDosOk) continue;
    std::vector<uint8_t> buffer(4096);
    uint32_t got = 0;
    while (dos.Read(h, buffer, got) == kDosOk && got > 0) {
    }
    uint32_t put = 0, pos = 0;
    dos.Seek(h, 0, SeekFrom::kEnd, pos);
    dos.Write(h, buffer, put);  // growth over whatever the FAT says
    dos.Seek(h, pos / 2, SeekFrom::kStart, pos);
    dos.Write(h, {}, put);      // and a cut
    dos.Close(h);
  }
  std::vector<FoundFile> here;
  // Subdirectories by their listing (FindFirst passes them over).
  DrivePath path;
  for (size_t start = 3; start < directory.size();) {
    const size_t end = directory.find('\\', start);
    path.push_back(directory.substr(start, end - start));
    start = end + 1;
  }
  if (dos.DriveFor('A')->List(path, here) != kDosOk) return;
  for (const FoundFile& entry : here)
    if (entry.attributes & kAttrDirectory) Visit(dos, directory + entry.name + "\\", depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  DriveTable dos;
  std::string console;
  if (!Mount(bytes, dos, console)) return 0;
  SilentUi ui;
  Program p(dos, ui);
  p.shell.currentDrive = 'A';
  p.shell.rootPath = "A:\\";
  CheckDisk(p);
  Visit(dos, "A:\\", 0);
  // Again over what the writes left, the whole command this time (its
  // report rows and window).
  DiskDiagnosis(p);
  RunRepairs(bytes);
  return 0;
}
