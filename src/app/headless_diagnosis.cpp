#include "app/headless_diagnosis.h"

#include "app/check_mode.h"
#include "app/headless_ui.h"
#include "diagnosis/code_page.h"
#include "diagnosis/record_walker.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/diagnosis_host.h"
#include "diagnosis/table_text.h"
#include "dos/dos_path.h"
#include "dos/read_only_dos.h"
#include "dbf/memo_header.h"
#include "memo/memo_pointer_check.h"
#include "dbf/data_file_access.h"
#include "disk/boot_sector.h"
#include "program/program.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// Check mode and batch repair show no view; with -n the disk is read again
// before the search for recovery files, as in the full-screen program.
class CheckModeHost final : public QuietHost {
 public:
  explicit CheckModeHost(Program& p) : p_(p) {}
  int RereadDisk() override { return ReadBootSector(p_); }

 private:
  Program& p_;
};

// Damage of the data area or the records, beside the header damage.
constexpr uint32_t kCheckModeDamage =
    RecordDamageMask | EofInRecords | DataAreaShort | CountTooLarge | CountTooSmall | BytesPastCount;

// True when every counted record is in the file but the byte after them
// is not an end-of-file mark (or there is none).
bool EofMarkMissing(Program& p) {
  const DbfHeader& h = p.file.workingHeader;
  if (!p.State(HeaderValid) || h.recordCount == 0) return false;
  const uint64_t end = h.headerLength + uint64_t{h.recordCount} * h.recordLength;
  if (end > p.file.fileSize) return false;
  if (end == p.file.fileSize) return true;
  uint8_t byte = 0;
  uint32_t at = 0, got = 0;
  if (p.dos.Seek(p.file.workHandle, static_cast<int64_t>(end), SeekFrom::kStart, at) != kDosOk ||
      p.dos.Read(p.file.workHandle, std::span(&byte, 1), got) != kDosOk || got != 1)
    return true;
  return byte != kEofMark;
}

void NoteTableText(Program& p, TableDiagnosis& d) {
  if (!p.State(HeaderValid)) {
    d.codePageSource = CodePageSourceName(CodePageSource::kNone);
    return;
  }
  TableTextRules(p);
  const TextState& t = p.diagnosis.text;
  d.codePage = CodePageName(t.codePage);
  d.codePageSource = CodePageSourceName(static_cast<CodePageSource>(t.source));
  d.valueOddities = p.diagnosis.valueOddities;
}

std::vector<std::string> TableOddities(const TableNotes& notes) {
  std::vector<std::string> out;
  if (notes.noFields) out.emplace_back("no_fields");
  if (notes.oddTerminator) out.emplace_back("odd_header_end");
  if (notes.zeroDate) out.emplace_back("no_update_date");
  if (notes.codePageNames) out.emplace_back("code_page_field_names");
  if (notes.longCharWidths) out.emplace_back("long_character_fields");
  return out;
}

// The report without its last two lines: a blank one and the key prompt,
// which belong to the window.
std::vector<std::string> ReportSentences(std::vector<std::string> lines) {
  if (lines.size() >= 2 && lines[lines.size() - 2] == " ") lines.resize(lines.size() - 2);
  return lines;
}

}  // namespace

std::string OpenFailureReason(int dosError) {
  switch (dosError) {
    case kDosFileNotFound: return "not found";
    case kDosPathNotFound: return "directory not found";
    case kDosAccessDenied: return "permission denied";
    case kDosTooManyOpenFiles: return "too many open files";
    case kDosFileTooLarge: return "larger than 4 GB";
    case kDosIsDirectory: return "is a directory";
    case kDosNotRegularFile: return "not a regular file";
    default: return "DOS error " + std::to_string(dosError);
  }
}

std::string MissingReason(Dos& dos, std::string_view path) {
  DosHandle h = 0;
  const int r = dos.Open(path, OpenMode::kRead, h);
  if (r != kDosOk) return OpenFailureReason(r);
  // Opened, yet not listed: a hidden or system file, which is not a table here.
  return dos.Close(h) == kDosOk ? "not a normal file" : "cannot be closed";
}

bool CheckModeDamaged(const TableDiagnosis& d) {
  return d.readable && (!d.headerValid || (d.damage & (HeaderDamageMask | kCheckModeDamage)) != 0);
}

void PrepareHeadless(Program& p, uint32_t optionFlags, const std::string& directory, const std::string& name) {
  p.OptionFlags = optionFlags;
  // Nobody is there to run the disk diagnosis first: take the disk as sound,
  // as the switch that skips it does.
  p.SetState(DiskClean | DiskChecked);
  ShellState& s = p.shell;
  const std::string drive = SplitPath(directory).drive;
  s.currentDrive = drive.empty() ? p.dos.CurrentDrive() : static_cast<char>(std::toupper(drive[0]));
  s.rootPath = std::string(1, s.currentDrive) + ":\\";
  s.workingDirectory = directory;
  s.inputFileName = name;
  DiskFree free;
  if (p.dos.FreeSpace(s.currentDrive, free) == kDosOk)
    s.clusterSize = static_cast<uint16_t>(free.bytesPerSector * free.sectorsPerCluster);
  p.view.dataBuffer.assign(kDataBufferSize, 0);
  p.memo.buffer.assign(kMemoBufferSize, 0);
}

int OpenTableHeadless(Program& p, std::string& reason) {
  DataFile& f = p.file;
  DosHandle handle = 0;
  const int opened = p.dos.Open(p.shell.workingDirectory + p.shell.inputFileName, OpenMode::kReadWrite, handle);
  if (opened != kDosOk) {
    reason = OpenFailureReason(opened);
    return opened;
  }
  uint32_t size = 0;
  if (const int sought = p.dos.Seek(handle, 0, SeekFrom::kEnd, size); sought != kDosOk) {
    (void)p.dos.Close(handle);  // nothing was written; the size's failure is the reason
    reason = OpenFailureReason(sought);
    return sought;
  }
  f.inputHandle = f.workHandle = handle;
  f.fileSize = size;
  p.SetState(InputOpen);
  LoadHeader(p, LoadMode::kOpen);
  ViewGoTo(p, 1);
  p.SetState(BufferLoaded);
  return kDosOk;
}

void DiagnoseOpenTable(Program& p, HeadlessUi& ui, RecordPassBuffers& buffers, TableDiagnosis& d) {
  CheckModeHost host(p);
  const uint32_t good = RunDiagnosisChecks(p, host, &buffers, &d.findings);
  ShowDiagnosisReport(p, host, good, ReportMode::kFull);
  p.ClearState(ViewerFrozen);

  d.readable = true;
  d.headerValid = p.State(HeaderValid);
  d.damage = p.DamageFlags;
  // A header too short to read sets no bit of its own.
  if (!d.headerValid && !(d.damage & HeaderDamageMask)) d.damage |= BadHeaderSize;
  d.repair = p.RepairCode;
  d.recordCount = p.file.workingHeader.recordCount;
  d.goodRecords = good;
  d.fileSize = p.file.fileSize;
  d.noEofMark = EofMarkMissing(p);
  if (p.State(MemoOpen))
    d.memoPath = MemoPathFor(p.shell.workingDirectory, p.shell.inputFileName, p.memo.dialect);
  NoteTableText(p, d);
  d.missingMemoPath = p.file.notes.missingMemoPath;
  d.memoPointersPastEnd = CountPointersPastMemoEnd(p);
  d.dialect = DialectWord(p.file.layout.dialect, p.file.workingHeader.version);
  d.oddities = TableOddities(p.file.notes);
  d.report = ReportSentences(ui.lastWindow);
  d.messages.insert(d.messages.end(), ui.boxes.begin(), ui.boxes.end());
  ui.boxes.clear();
}

TableDiagnosis DiagnoseTable(Dos& dos, uint32_t optionFlags, const std::string& directory, const std::string& name,
                             RecordPassBuffers& buffers) {
  TableDiagnosis d;
  d.path = directory + name;
  ReadOnlyDos readOnly(dos);
  HeadlessUi ui(readOnly);
  Program p(readOnly, ui);
  PrepareHeadless(p, optionFlags, directory, name);
  if (OpenTableHeadless(p, d.reason) != kDosOk) return d;
  DiagnoseOpenTable(p, ui, buffers, d);
  CloseDataFile(p);
  return d;
}

}  // namespace vornhelm
